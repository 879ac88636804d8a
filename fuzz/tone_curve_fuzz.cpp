// The tone curve from raw bytes: the input read as a tone-curve file and as
// a dialog block, each accepted one taken through the curve model (levels,
// load, which reads out as given, edits, read-out, smoothing) and its
// engine run on a small layer; the bytes after the block drive the model's
// mouse.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzBytes.h"
#include "fuzz/FuzzLayer.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"
#include "ui/color/adjust/CurveMath.h"
#include "ui/color/adjust/FtcFile.h"
#include "ui/color/adjust/ToneCurveParam.h"

namespace {

void runOnLayer(QV::Pinsel::Filter* filter) { fuzzing::runOnLayer(filter, 40, 24, 1500); }

// The dialog's opening, a few edits and its read-out, as the dialog does them.
void runModel(QV::ToneCurveParam& p, fuzzing::FuzzBytes& mouse)
{
    using namespace QV;
    ToneCurveModel m;
    m.initialise(128);
    for (int ch = 0; ch < 4; ++ch) {
        m.setChannel(ch, false);
        m.setLevels(p.gamma[ch], p.inputBlack[ch], p.inputWhite[ch], p.outputBlack[ch], p.outputWhite[ch]);
    }
    m.setChannel(p.channel, false);
    m.setCurves(p.table, p.pointCount, p.points);
    m.setEditModeKeepingCurves(p.mode);
    // A curve given reads out as given, bit for bit.
    ToneCurveParam shown = p;
    m.getCurves(shown.table, shown.pointCount, shown.points);
    if (std::memcmp(shown.table, p.table, sizeof p.table) != 0 ||
        std::memcmp(shown.pointCount, p.pointCount, sizeof p.pointCount) != 0 ||
        std::memcmp(shown.points, p.points, sizeof p.points) != 0)
        __builtin_trap();
    for (int i = 0; i < 64 && mouse.more(); ++i) {
        const uint8_t op = mouse.byte();
        const int x = static_cast<int8_t>(mouse.byte()) + 64, y = static_cast<int8_t>(mouse.byte()) + 64;
        switch (op % 8) {
        case 0: case 1: case 2:
            m.feed(static_cast<ToneCurveModel::Event>(op % 3), x, y);
            break;
        case 3:
            m.setEditMode(op >> 3);
            break;
        case 4:
            m.setChannel(op >> 3, true);
            break;
        case 5:
            m.smooth();
            break;
        case 6:
            m.setLevels(x * 8, x, y * 2, y, x * 2);
            break;
        default:
            m.reset();
            break;
        }
    }
    m.getCurves(p.table, p.pointCount, p.points);
    if (p.mode == 2)
        p.rebuildLinearTables();
    if (!p.valid())
        __builtin_trap();
    std::vector<uint8_t> block(ToneCurveParam::kSize);
    encodeBlock(p, block.data());
    ToneCurveParam back;
    if (!decodeBlock(block.data(), ToneCurveParam::kSize, back))
        __builtin_trap();
    runOnLayer(toneCurveEngine(p));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace QV;
    if (size > (1u << 20))
        return 0;
    ToneCurveParam fromFile;
    if (decodeFtc(data, size, fromFile) == FtcRead::Ok) {
        fuzzing::FuzzBytes rest{data + kFtcFileSize, size - kFtcFileSize};
        runModel(fromFile, rest);
    }
    ToneCurveParam fromBlock;
    if (size >= static_cast<size_t>(ToneCurveParam::kSize) &&
        decodeBlock(data, ToneCurveParam::kSize, fromBlock)) {
        fuzzing::FuzzBytes rest{data + ToneCurveParam::kSize, size - ToneCurveParam::kSize};
        runModel(fromBlock, rest);
    }
    return 0;
}
