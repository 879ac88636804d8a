#pragma once
// Runs an engine through the real framework on an engine tree built from
// a plain image, and reads the pixels back.
#include "engine/tools/Filter.h"
#include "filters/engines/testing/PlainImage.h"

namespace QV::testkit {

// Takes the engine; renders it on a document made from the image
// (three channels) and writes the result back into the image.
void runThroughFramework(Pinsel::Filter* engine, PlainImage& image);

} // namespace QV::testkit
