/*
 * Gives the factory a reader for each colour engine under its class name; the small wrappers
 * return the engines' own static read results as the common base pointer.
 */
#include "filters/engines/color/ColourFilterClasses.h"

#include "filters/engines/color/FilterHLS.h"
#include "filters/engines/color/FilterReplace.h"
#include "filters/framework/layers/FilterFactory.h"

namespace QV {

namespace {

Pinsel::FilterPixBlk* readHls(ARCBase& body) { return FilterHLS::read(body); }
Pinsel::FilterPixBlk* readReplace(ARCBase& body) { return FilterReplace::read(body); }

} // namespace

void registerColourFilterClasses()
{
    registerLayerFilterClass("FilterHLS", readHls);
    registerLayerFilterClass("FilterReplace", readReplace);
}

} // namespace QV
