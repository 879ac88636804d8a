// The colour engines from raw bytes. First byte 2: the rest as the hue,
// replace, colour-balance, brightness-contrast and specified-colour blocks,
// each engine the commands build from an accepted block run on a small
// layer with a selection. Other even values: an adjustment-layer record
// through the factory (the hue and replace readers registered), run the
// same way and written back to the same bytes. Odd: the replace kernels on pixels,
// alphas and colours taken from the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/FuzzBytes.h"
#include "fuzz/FuzzLayer.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/kernels/ColourReplace.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"
#include "filters/engines/color/ColourFilterClasses.h"
#include "filters/framework/layers/AdjustmentLayer.h"
#include "filters/framework/layers/FilterFactory.h"
#include "fuzz/FuzzFilterRecord.h"
#include "ui/color/adjust/AdjustEngines.h"
#include "ui/color/adjust/HueBlocks.h"
#include "ui/color/adjust/SpecifiedColorParams.h"

namespace {

// A small layer with a partial selection, for every engine.
void runOnLayer(QV::Pinsel::Filter* filter) { fuzzing::runOnLayer(filter, 70, 40, 900); }

void runBlocks(const uint8_t* data, size_t size)
{
    using namespace QV;
    const int n = static_cast<int>(size);
    HueShiftParams shift;
    if (decodeBlock(data, n < HueShiftParams::kSize ? n : HueShiftParams::kSize, shift)) {
        runOnLayer(hueShiftEngine(shift, FilterHLS::Relative));
        runOnLayer(hueShiftEngine(shift, FilterHLS::Absolute));
    }
    HueReplaceParams replace;
    if (decodeBlock(data, n < HueReplaceParams::kSize ? n : HueReplaceParams::kSize, replace))
        runOnLayer(hueReplaceEngine(replace));
    FilterColorBalanceParam balance;
    if (decodeRecord(data, n < 20 ? n : 20, balance))
        runOnLayer(colorBalanceEngine(balance));
    FilterContrastParam contrast;
    if (decodeRecord(data, n < 12 ? n : 12, contrast))
        runOnLayer(contrastEngine(contrast));
    // The specified colour in its older form, then in its own.
    SpecifiedColorParams specified;
    if (decodeBlock(data, n < SpecifiedColorParams::kOldSize ? n : SpecifiedColorParams::kOldSize, specified))
        runOnLayer(specifiedColorEngine(specified));
    if (decodeBlock(data, n < SpecifiedColorParams::kSize ? n : SpecifiedColorParams::kSize, specified))
        runOnLayer(specifiedColorEngine(specified));
}

void runRecord(const uint8_t* data, size_t size)
{
    using namespace QV;
    std::unique_ptr<Pinsel::FilterPixBlk> filter = fuzzing::filterRecordOf(data, size);
    if (!filter)
        return;
    BuffArc first;
    filter->write(first);
    runOnLayer(filter.release());
    fuzzing::trapUnlessRecordRoundTrips(first);
}

void runKernels(fuzzing::FuzzBytes& in)
{
    constexpr int kPixels = 64;
    const uint16_t tolerance = static_cast<uint16_t>(in.integer());
    const float softness = in.number();
    const uint8_t flags = in.byte();
    std::vector<uint16_t> planes(static_cast<size_t>(kPixels) * 12);
    for (uint16_t& v : planes)
        v = static_cast<uint16_t>(in.byte() | (in.byte() << 8));
    auto plane = [&](int k) { return &planes[static_cast<size_t>(k) * kPixels]; };
    uint16_t* pixels[3] = {plane(0), plane(1), plane(2)};
    const uint16_t* source[3] = {plane(4), plane(5), plane(6)};
    const uint16_t* target[3] = {plane(8), plane(9), plane(10)};
    const uint16_t* mask = flags & 1 ? plane(11) : nullptr;
    if (flags & 2)
        QV::fillTransparentRuns(2 * kPixels, 3, pixels, plane(3), target, flags & 4 ? plane(7) : nullptr, mask,
                                tolerance);
    else
        QV::replaceColorRuns(2 * kPixels, 3, pixels, plane(3), source, plane(7), flags & 4 ? target : nullptr,
                             flags & 8 ? plane(7) : nullptr, mask, tolerance, softness);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        QV::installFilterLayers();
        QV::registerColourFilterClasses();
        return true;
    }();
    (void)registered;
    if (size < 1 || size > (1u << 21))
        return 0;
    if (data[0] == 2) {
        runBlocks(data + 1, size - 1);
    } else if ((data[0] & 1) == 0) {
        runRecord(data + 1, size - 1);
    } else {
        fuzzing::FuzzBytes in{data + 1, size - 1};
        runKernels(in);
    }
    return 0;
}
