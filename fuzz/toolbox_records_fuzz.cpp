// The tool box's records from outside: a 131 record, a 179 record (each of
// any length, a 16-bit length first), then tool-box steps (16-bit step
// offset from 2990, 8-bit length, bytes). Taken records must hold only
// values the box can show, repaired rows a permutation, and replayed blocks
// settings within the tools' limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzToolPanel.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/ToolBoxLayout.h"
#include "ui/palettes/ToolBoxState.h"
#include "ui/palettes/ToolBoxSteps.h"

namespace {

// Each button id and list item that replayStep hands to this box must already be one the tables
// know, so the overrides look it up and abort when nothing is found. ReplayBlackWhite carries no
// argument to check.
struct Box : toolbox::StepActions {
    void ReplayButton(int id) override
    {
        if (!toolbox::stepRowOfId(id))
            std::abort();
    }
    void ReplayBlackWhite() override {}
    void ReplayListItem(int list, int item) override
    {
        if (!toolbox::listItem(list, item))
            std::abort();
    }
};

// Takes a 16-bit length, low byte first, and moves data and size past those two bytes only; the
// caller skips the returned n bytes itself. Bytes 05 01 give 261, cut to what remains, so the
// caller's data += n stays within the input.
size_t takeLength(const uint8_t*& data, size_t& size)
{
    if (size < 2)
        return 0;
    size_t n = size_t(data[0]) | size_t(data[1]) << 8;
    data += 2;
    size -= 2;
    return n > size ? size : n;
}

void checkState(const uint8_t* data, size_t n)
{
    using namespace toolbox;
    ToolBoxState s = ToolBoxState::defaults();
    if (!ToolBoxState::decode(data, n, s)) {
        // A record of exactly kSize bytes must be taken whatever it holds; only another length may
        // be refused.
        if (n == ToolBoxState::kSize)
            std::abort();
        return;
    }
    for (int i : s.slotIcon)
        if (toolFromIcon(i) == 0)
            std::abort();
    for (int i : s.groupIcon)
        if (toolFromIcon(i) == 0)
            std::abort();
    for (int l = 0; l < kGroupCount; ++l)
        if (!listItem(l, s.listItem[l]))
            std::abort();
    if (s.checked < 0 || s.checked > 8 || (s.activeSwatch != 0 && s.activeSwatch != 1))
        std::abort();
    for (int c = 0; c < 3; ++c)
        if (s.fore[c] < 0 || s.fore[c] > 0xFFFF || s.back[c] < 0 || s.back[c] > 0xFFFF)
            std::abort();
    uint8_t out[ToolBoxState::kSize];
    s.encode(out);
    ToolBoxState again{};
    if (!ToolBoxState::decode(out, sizeof out, again) || !(again == s))
        std::abort();
}

void checkLayout(const uint8_t* data, size_t n)
{
    using namespace toolbox;
    ToolBoxLayoutRecord r;
    if (!ToolBoxLayoutRecord::decode(data, n, r))
        return;
    LayoutPlan plan;
    // The plan is tested on the record as decoded, before rebuildRows changes it. A refusal is
    // acceptable here, but an accepted plan must be complete.
    if (planLayout(r, plan)) {
        if (plan.rows < 3 || plan.rows > 5 || plan.end <= kFirstRowY)
            std::abort();
        for (int i = 0; i < plan.rows; ++i)
            if (plan.row[i].box == BoxNone)
                std::abort();
    }
    rebuildRows(r);
    const int rows = rowsOfCode(r.rowCount);
    // The rows in use must hold each of 0 to rows - 1 once, and the others -1. With three rows, 2
    // 0 1 -1 -1 passes, while 2 2 1 -1 -1 aborts at the second entry.
    bool seen[5] = {};
    for (int i = 0; i < 5; ++i) {
        if (i >= rows) {
            if (r.row[i] != -1)
                std::abort();
            continue;
        }
        if (r.row[i] < 0 || r.row[i] >= rows || seen[r.row[i]])
            std::abort();
        seen[r.row[i]] = true;
    }
    if (!layoutValid(r))
        std::abort();
    ToolBoxLayoutRecord again = r;
    // Rebuilding a rebuilt record must change nothing.
    rebuildRows(again);
    if (!(again == r))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t n = takeLength(data, size);
    checkState(data, n);
    data += n;
    size -= n;
    n = takeLength(data, size);
    checkLayout(data, n);
    data += n;
    size -= n;

    CmdPanelTools panel;
    Box box;
    while (size >= 3) {
        // The remainder keeps steps within 2990 to 3529: bytes 1C 02 read as 540, which wraps to
        // step 2990.
        const int step = 2990 + (int(data[0]) | int(data[1]) << 8) % 540;
        size_t len = data[2];
        data += 3;
        size -= 3;
        if (len > size)
            len = size;
        const int answer = toolbox::replayStep(box, panel, step, data, uint32_t(len));
        // The expected answer depends only on whether stepRow knows the step, not on the block's
        // bytes or length.
        if (answer != (toolbox::stepRow(step) ? 1 : 2))
            std::abort();
        data += len;
        size -= len;
    }
    // Every applied value is within the limits: limiting changes nothing.
    uint8_t first[ToolPanelState::kSize];
    fuzzing::abortUnlessWithinLimits(panel, first);
    return 0;
}
