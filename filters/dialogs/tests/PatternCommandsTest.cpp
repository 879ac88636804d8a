// The maze, notch, pileup and spread commands: one answer through both
// bases, their registry entries, and the panel's colours for the maze and
// the pileup whoever builds them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "filters/dialogs/tests/CommandTestKit.h"
#include "filters/dialogs/commands/PatternCommands.h"
#include "filters/dialogs/model/FilterCommandRows.h"
#include "filters/dialogs/model/tests/RecordBytes.h"

namespace pattern_commands_test {

using QV::RecordBytes::ints;

// Takes the vector by value and appends each 16-bit half in order, so colour channels can follow
// the 32-bit fields. For the maze, six ints and four halves give 24 + 8 = 32 bytes.
std::vector<uint8_t> withHalves(std::vector<uint8_t> b, std::initializer_list<uint16_t> hs)
{
    for (uint16_t h : hs)
        QV::RecordBytes::half(b, h);
    return b;
}

class PatternCommands : public command_test::RegistryTest {
protected:
    void resetRecords() override
    {
        // The dialogs keep their records in statics, so values left by one test would otherwise be
        // seen by the next.
        FilterMazeDlg::resetStaticsForTest();
        FilterNotchDlg::resetStaticsForTest();
        FilterPileupDlg::resetStaticsForTest();
        FilterSpreadDlg::resetStaticsForTest();
    }
    void TearDown() override
    {
        command_test::RegistryTest::TearDown();
        // The colour source is set for the whole process; clearing it keeps the lambda of one test
        // from supplying colours to another.
        setFilterPanelColours(nullptr);
    }
};

TEST_F(PatternCommands, AnswerAlikeThroughBothBases)
{
    command_test::expectOneAnswerThroughBothBases<CFilterMaze>(32, 566, 310,
                                       withHalves(ints({3540, 1, 20, 3, 70, 1}), {0x1000, 0x2000, 0x3000, 0xFFFF}));
    command_test::expectOneAnswerThroughBothBases<CFilterNotch>(20, 536, 311, ints({3550, 1, 9, 100, 30}));
    command_test::expectOneAnswerThroughBothBases<CFilterPileup>(24, 545, 306, withHalves(ints({3500, 2, 6, 1}), {1, 2, 3, 0xFFFF}));
    command_test::expectOneAnswerThroughBothBases<CFilterSpread>(12, 540, 312, ints({3560, 20, -90}));
}

TEST_F(PatternCommands, RegisteredByIdAndByMacroKindWithThePanelsColours)
{
    registerPatternCommands();
    // The alphas 7 and 9 are neither clear nor opaque, so the 0xFFFF expected below shows that
    // alpha is replaced and not copied.
    setFilterPanelColours([](QV::Color16& draw, QV::Color16& back) {
        draw = QV::Color16(0xFFFF, 0, 0, 7);
        back = QV::Color16(0, 0, 0xFFFF, 9);
    });
    for (int id : {34943, 34944, 34945, 34947}) {
        // The player builds by macro kind, through the same maker.
        std::unique_ptr<CFilterBase> cmd;
        command_test::expectEntryOfRow(id, cmd);
        // The maze takes the drawing colour and the pileup the background colour. The other two
        // commands get only the row check.
        if (auto* maze = dynamic_cast<CFilterMaze*>(cmd.get())) {
            EXPECT_EQ(maze->drawColour, QV::Color16(0xFFFF, 0, 0, 0xFFFF));
        } else if (auto* pileup = dynamic_cast<CFilterPileup*>(cmd.get())) {
            EXPECT_EQ(pileup->backColour, QV::Color16(0, 0, 0xFFFF, 0xFFFF));
        }
    }
}

} // namespace pattern_commands_test
