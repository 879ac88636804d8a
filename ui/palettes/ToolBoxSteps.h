#pragma once
// The tool box's macro steps: which step each tool and control records,
// with which parameter block, and how a step is replayed.
#include <cstddef>
#include <cstdint>
#include <vector>

class CmdPanelTools;

namespace toolbox {

constexpr int kStepKind = 8;

enum class StepBlock {
    None,       // no block recorded
    FourZero,   // four zero bytes
    Record,     // the tool's settings record
    NotRecorded,
};

enum class StepReplay {
    Button,       // run the button's handler, check it alone
    BlackWhite,   // run the black-and-white handler
    Accept,       // accepted, nothing done
    ListItem,     // apply the block when it fits, choose the list item
};

struct StepRow {
    int step;
    int id;            // tool or control
    StepBlock block;
    uint32_t recordSize;   // for Record rows
    StepReplay replay;
    int list;          // GroupList of ListItem rows, else -1
    int item;
};

// The row of a step the box replays; null for any other (3000 to 3007
// included: the box never records those).
const StepRow* stepRow(int step);
// The row the box records for a tool or control; null when there is none.
const StepRow* stepRowOfId(int id);
// Every row, in step order.
const StepRow* stepRows(size_t& count);

// The block recorded for a tool: its settings record read from the panel,
// four zero bytes, or none (empty).
std::vector<uint8_t> recordingBlock(const CmdPanelTools& panel, int tool);
// Applies a block to a tool's settings only when it has exactly the size of
// the tool's record; false (nothing changed) otherwise.
bool applyToolBlock(CmdPanelTools& panel, int tool, const uint8_t* block, uint32_t length);

// Records a tool choice while recording: the step of the tool's command with
// its block. False when nothing was recorded.
bool recordToolStep(const CmdPanelTools& panel, int tool);
// The black-and-white step, without a block.
bool recordBlackWhiteStep();

// What replay does to the box.
class StepActions {
public:
    virtual ~StepActions() = default;
    // Runs a tool button's handler and leaves that button alone checked.
    virtual void ReplayButton(int id) = 0;
    virtual void ReplayBlackWhite() = 0;
    // Selects the item and runs the list's selection handler.
    virtual void ReplayListItem(int list, int item) = 0;
};

// 1 when the step is the box's, 2 when it is not.
int replayStep(StepActions& box, CmdPanelTools& panel, int step, const uint8_t* block, uint32_t length);

} // namespace toolbox
