// Brush files from raw bytes: read through the file reader, the first 324
// bytes also as the brush page's state record; every accepted description
// becomes the brush pen's stamp and paints a dab; the lists are written and
// read back, which must give the same lists and the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/gestures/UIPen.h"
#include "fuzz/FuzzPenCanvas.h"
#include "ui/palettes/CWFormPen.h"
#include "ui/palettes/brushes/BrushFile.h"
#include "ui/palettes/brushes/BrushStateRecord.h"

namespace {

using namespace QV;

// Takes one input twice, as a state record and as a brush file, and builds stamps from both in a
// single pen. applyTo turns each listed description into the pen's stamp, and paintDab uses it
// before the next one replaces it. Afterwards the lists are written, read and written again, with
// sameLists comparing the descriptions and a byte comparison covering the rest.
constexpr int kSide = 24;

void paintDab(CWFormPen& pen)
{
    // Each dab gets a new canvas. stroke is declared after it and so destroyed first, which is why
    // the tool is taken off the engine before returning.
    fuzzing::PenCanvas canvas(kSide);
    Pinsel& engine = canvas.engine;
    Pinsel::ComposeBitmap& compose = canvas.compose;
    Pinsel::UIPen gesture;
    Pinsel::CmdStd stroke(&compose, &gesture, &pen);
    engine.setTool(&stroke);
    engine.mouseDown(nullptr, TmpPoint<float>(12.25f, 11.5f), 0xFFFF, false, -1);
    engine.mouseUp(nullptr, TmpPoint<float>(12.25f, 11.5f), 0xFFFF, false, -1);
    engine.setTool(nullptr);
}

void applyTo(CWFormPen& pen, const CBrushStat& b)
{
    // A bitmap description supplies its own image, so density, aspect and angle play no part; both
    // ways pass half the diameter, 12.5 for 25.
    if (auto* image = dynamic_cast<const CBrushStatBitmap*>(&b))
        pen.SetStampBitmap(b.diameter * 0.5f, image->stamp.get());
    else
        pen.BuildStamp(b.diameter * 0.5f, b.density, b.aspect, b.angle);
}

bool sameLists(const brushes::BrushList& a, const brushes::BrushList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const CBrushStat& x = *a[i];
        const CBrushStat& y = *b[i];
        if (x.kind != y.kind || x.diameter != y.diameter || x.density != y.density || x.aspect != y.aspect ||
            x.angle != y.angle || x.selected != y.selected)
            return false;
        auto* bx = dynamic_cast<const CBrushStatBitmap*>(&x);
        auto* by = dynamic_cast<const CBrushStatBitmap*>(&y);
        // A missing stamp on either side counts as a difference, so the size check below can
        // follow both pointers.
        if ((bx == nullptr) != (by == nullptr) || (bx && (!bx->stamp || !by->stamp)))
            return false;
        // Only the sizes are compared; the pixels are left to the comparison of the written bytes.
        if (bx && (bx->stamp->width != by->stamp->width || bx->stamp->height != by->stamp->height))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);

    brushes::BrushStateRecord record;
    // The ranges are checked only when the read accepts the record.
    if (record.read(bytes.data(), static_cast<int32_t>(bytes.size() < 324 ? bytes.size() : 324)) &&
        (record.brushTool.diameter < 1 || record.brushTool.diameter > 500 || record.line.density > 100))
        std::abort();

    QV::MemArc in(bytes.data(), static_cast<int32_t>(bytes.size()));
    brushes::BrushList stamps, lines;
    brushes::readBrushes(in, stamps, lines);

    CWFormPen pen(16.0f, 25);
    // An engine error other than lack of memory ends the painting of all remaining brushes, but
    // the round trip below still runs.
    try {
        pen.BuildStamp(record.brushTool.diameter * 0.5f, record.brushTool.density, record.brushTool.aspect,
                       record.brushTool.angle);
        for (const auto* list : {&stamps, &lines})
            for (const auto& b : *list) {
                applyTo(pen, *b);
                paintDab(pen);
            }
    } catch (const QV::OutOfMemory&) {
        std::abort();
    } catch (const QV::Err&) {
    }

    // Every description the reader kept is whole, so it writes and reads back.
    QV::BuffArc out;
    if (!brushes::writeBrushes(out, stamps, lines))
        std::abort();
    std::vector<uint8_t> again(out.data, out.data + out.size);
    QV::MemArc back(again.data(), static_cast<int32_t>(again.size()));
    brushes::BrushList s2, l2;
    if (!brushes::readBrushes(back, s2, l2) || !sameLists(stamps, s2) || !sameLists(lines, l2))
        std::abort();
    QV::BuffArc out2;
    // The sizes are compared first, so memcmp stays within both buffers.
    if (!brushes::writeBrushes(out2, s2, l2) || out2.size != out.size ||
        std::memcmp(out2.data, out.data, static_cast<size_t>(out.size)) != 0)
        std::abort();
    return 0;
}
