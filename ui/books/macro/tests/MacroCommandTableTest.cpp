/*
 * Pins the contents of the command table and the lookups built on it. The census counts rows by
 * kind, and the other tests check chosen ids, row order and name bytes. An intended change to the
 * table needs the expected numbers here changed with it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "ui/books/macro/MacroCommandTable.h"
#include "ui/books/macro/MacroStep.h"

namespace macro_table_test {

TEST(MacroCommandTable, CensusOfRowsKindsAndDialogs)
{
    const MacroCommandRow* rows = macroCommandTable();
    const MacroCommandRow& first = rows[0];
    EXPECT_EQ(first.stepId, 0);
    EXPECT_EQ(first.kind, 0);
    EXPECT_EQ(first.commandId, 0);
    EXPECT_STREQ(first.name, "");

    // Every row adds one to its kind, so the expected counts add up to the table's 301 rows. Kinds
    // 10 to 15 are missing from the map because no row has them; a single such row would add a key
    // and fail the comparison.
    std::map<int, int> perKind;
    int dialogs = 0, boxStepsWithoutCommand = 0;
    std::set<int> ids;
    for (int i = 0; i < kMacroCommandRows; ++i) {
        ++perKind[rows[i].kind];
        dialogs += rows[i].hasDialog != 0;
        if (rows[i].stepId >= 4000 && rows[i].stepId <= 7201 && rows[i].commandId == 0)
            ++boxStepsWithoutCommand;
        // insert answers false in .second for an id already seen, so this proves that no two rows
        // share a step id.
        EXPECT_TRUE(ids.insert(rows[i].stepId).second) << rows[i].stepId;
    }
    // The settings and tool-layout rows are the application's (their replay
    // is), not kind 0; the recorder book's own steps are replayed by the book.
    const std::map<int, int> expected = {{0, 51}, {1, 7},   {2, 11}, {3, 1},  {4, 20},  {5, 49},
                                         {6, 61}, {7, 5},   {8, 51}, {9, 1},  {16, 23}, {17, 5},
                                         {18, 3}, {19, 3}, {20, 10}};
    EXPECT_EQ(perKind, expected);
    EXPECT_EQ(dialogs, 86);
    EXPECT_EQ(boxStepsWithoutCommand, 18);
}

TEST(MacroCommandTable, FirstMatchLookups)
{
    struct Case {
        int command;
        int step;
    };
    const Case cases[] = {
        {0, 0},          // row 0 matches first
        {34924, 0},      // batch: a kind-0 row is never recorded
        {34891, 116},    // the tool layout, replayed by the application
        {33544, 307},    // the second one is the main window's
        {57600, 100},    {33030, 115}, {34065, 501}, {34941, 527}, {1113, 3400},
        {34828, 1115},   {34900, 1500}, {34905, 1505}, {34910, 1509}, {34906, 0},
        {99999, 0},      {-1, 0},
    };
    // Goes through the same lookup that recording uses, where an answer of 0 means the command is
    // not recorded.
    for (const Case& c : cases)
        EXPECT_EQ(CMacroBase::StepFromCommand(c.command), c.step) << c.command;

    EXPECT_EQ(CMacroBase::KindOfStep(502), 6);
    EXPECT_EQ(CMacroBase::KindOfStep(4100), 9);
    EXPECT_EQ(CMacroBase::KindOfStep(1509), 20);
    // Ids outside the table answer kind 0 and no dialog instead of failing, so Create can turn
    // them into a dummy step.
    EXPECT_EQ(CMacroBase::KindOfStep(99999), 0);
    EXPECT_EQ(CMacroBase::KindOfStep(-5), 0);
    EXPECT_TRUE(CMacroBase::StepHasDialog(104));
    EXPECT_FALSE(CMacroBase::StepHasDialog(103));
    EXPECT_FALSE(CMacroBase::StepHasDialog(99999));
}

TEST(MacroCommandTable, OrderOfRowsThatShareNumbers)
{
    // 213 is written after 214 in the table; lookups by step find either.
    const MacroCommandRow* rows = macroCommandTable();
    int at213 = -1, at214 = -1;
    // Compares row positions, not ids. Since 214 stands before 213, the table is not sorted by
    // step id, and a binary search by id could miss rows.
    for (int i = 0; i < kMacroCommandRows; ++i) {
        if (rows[i].stepId == 213)
            at213 = i;
        if (rows[i].stepId == 214)
            at214 = i;
    }
    EXPECT_LT(at214, at213);
    EXPECT_EQ(rows[kMacroCommandRows - 1].stepId, 7201);
}

TEST(MacroCommandTable, NamesAreCp932Bytes)
{
    struct Case {
        int step;
        const char* bytes;
    };
    // The names are spelled as byte escapes so that the encoding of this source file cannot alter
    // them. A second byte of 0x5C equals the ASCII backslash, so code that handles such a name
    // byte by byte could mistake half a character for a separator or an escape.
    const Case cases[] = {
        {100, "\x90\x56\x8B\x4B\x8D\xEC\x90\xAC"},
        {507, "\xCC\xA8\xD9\xC0\x20\x96\xBE\x82\xE9\x82\xB3\xA5\xBA\xDD\xC4\xD7\xBD\xC4"},
        {1106, "\xDA\xB2\xD4\xCC\xDE\xAF\xB8\x20\x96\xBE\x82\xE9\x82\xB3\x81\x45\xBA\xDD\xC4\xD7\xBD\xC4"},
        {116, "\xC2\xB0\xD9\xCE\xDE\xAF\xB8\xBD"},
        {307, "\xC2\xB0\xD9\xCE\xDE\xAF\xB8\xBD"},
        {204, "\x93\x5C\x82\xE8\x95\x74\x82\xAF"},   // second byte 0x5C
    };
    for (const Case& c : cases) {
        const char* name = macroStepName(c.step);
        // ASSERT stops the test here, because building a std::string from a null pointer below
        // would be undefined.
        ASSERT_NE(name, nullptr) << c.step;
        EXPECT_EQ(std::string(name), std::string(c.bytes)) << c.step;
    }
    // Null, not empty text, marks an unknown id; GetDisplayName depends on the difference for its
    // false answer.
    EXPECT_EQ(macroStepName(99999), nullptr);
}

} // namespace macro_table_test
