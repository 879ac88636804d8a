// The panel's state record and the tool-box setting blocks from outside:
// a state blob of any length, then steps of (record kind, bytes of any
// length). Every saved field must be within the tools' limits, and the
// saved state must restore to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/Pinsel.h"
#include "fuzz/FuzzToolPanel.h"
#include "ui/palettes/CmdPanelTools.h"

namespace {
template <class R>
void applyRecord(CmdPanelTools& p, void (CmdPanelTools::*set)(const R&), const uint8_t* data, size_t n)
{
    // Macro replay checks the block's size before it hands it on.
    if (n != R::kSize)
        return;
    R r;
    r.decode(data);
    (p.*set)(r);
}

void applyStep(CmdPanelTools& p, int kind, const uint8_t* data, size_t n)
{
    int i = 0;
#define TV_FUZZ_RECORD(R)                                  \
    if (kind == i++) {                                     \
        applyRecord<R>(p, &CmdPanelTools::Set##R, data, n); \
        return;                                            \
    }
    TV_TOOL_RECORDS(TV_FUZZ_RECORD)
#undef TV_FUZZ_RECORD
}

const int kTools[] = {1099, 1109, 1110, 1111, 1112, 1113, 1114, 1115, 1116, 1117, 1118, 1119, 1120,
                      1121, 1122, 1123, 1124, 1125, 1126, 1127, 1128, 1129, 1134, 1135, 1136, 1137,
                      1138, 1139, 1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149, 1956};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t blobLength = size_t(data[0]) | size_t(data[1]) << 8;
    data += 2;
    size -= 2;
    if (blobLength > size)
        blobLength = size;
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentTree(24, 24, false, 8));
    QV::Pinsel engine((*(*root)[0])[0], nullptr);
    CmdPanelTools panel;
    panel.BindEngine(&engine);
    panel.RestoreToolState(data, blobLength);
    data += blobLength;
    size -= blobLength;
    while (size >= 2) {
        const int kind = data[0] % 24;
        size_t n = data[1];
        data += 2;
        size -= 2;
        if (n > size)
            n = size;
        applyStep(panel, kind, data, n);
        data += n;
        size -= n;
    }
    for (int tool : kTools)
        panel.SelectTool(tool, true);
    panel.SelectTool(CmdPanelTools::ToolBrush, false);
    const QV::TmpPoint<float> a(4.0f, 5.0f), b(18.0f, 12.0f);
    engine.mouseDown(nullptr, a, 0xFFFF, false, -1);
    engine.mouseMove(nullptr, b, 0xFFFF, false, -1);
    engine.mouseUp(nullptr, b, 0xFFFF, false, -1);

    uint8_t first[ToolPanelState::kSize];
    fuzzing::abortUnlessWithinLimits(panel, first);
    CmdPanelTools again;
    if (!again.RestoreToolState(first, sizeof first))
        std::abort();
    uint8_t second[ToolPanelState::kSize];
    again.SaveToolState(second);
    if (std::memcmp(first, second, sizeof first) != 0)
        std::abort();
    panel.BindEngine(nullptr);
    return 0;
}
