/*
 * Holds the filter command table to its own rules and to the record structs it describes. The
 * census walks the rows once, collecting ids, macro kinds, tags and dialog ids in sets, and asks
 * both lookups for each row again. The other tests start from a lookup by id or walk the table
 * afresh, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "filters/dialogs/model/ArtisticRecords.h"
#include "filters/dialogs/model/FilterCommandRows.h"

namespace QV {
namespace {

TEST(FilterCommandRows, Census)
{
    const auto rows = filterCommandRows();
    EXPECT_EQ(rows.size(), 30u);
    std::set<int> ids, kinds, tags, dialogs;
    for (const auto& r : rows) {
        // insert().second is false when the value is already in the set, so a duplicate fails here
        // and is named in the message.
        EXPECT_TRUE(ids.insert(r.commandId).second) << r.commandId;
        EXPECT_TRUE(kinds.insert(r.macroKind).second) << r.macroKind;
        EXPECT_TRUE(tags.insert(r.tag).second) << r.tag;
        EXPECT_TRUE(dialogs.insert(r.dialogId).second) << r.dialogId;
        ASSERT_NE(r.commandClass, nullptr);
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        EXPECT_EQ(std::string(r.commandClass).rfind("CFilter", 0), 0u) << r.commandClass;
        // The dialog's class name follows from the command's: CFilterEmboss loses its C and gains
        // Dlg, giving FilterEmbossDlg.
        std::string dialogOf(r.commandClass);
        dialogOf.erase(0, 1);
        dialogOf.append("Dlg");
        EXPECT_EQ(dialogOf, r.dialogClass);
        // Addresses are compared, not contents, so a lookup that returned an equal copy of the row
        // would fail.
        EXPECT_EQ(filterCommandRowById(r.commandId), &r);
        EXPECT_EQ(filterCommandRowByMacroKind(r.macroKind), &r);
    }
    // The re-run table's ids.
    const std::set<int> rerun = {34145, 34146, 34147, 34148, 34149, 34150, 34151, 34152, 34154, 34161,
                                 34180, 34193, 34194, 34195, 34196, 34197, 34935, 34936, 34938, 34940,
                                 34941, 34942, 34943, 34944, 34945, 34946, 34947, 34948, 34949, 34950};
    EXPECT_EQ(ids, rerun);
    // Macro kinds 527 to 554 and the two of the other menu.
    for (int k = 527; k <= 554; ++k)
        EXPECT_TRUE(kinds.count(k)) << k;
    // 527 to 554 are 28 kinds; with these two they fill all thirty unique rows, which leaves no
    // room for another kind.
    EXPECT_TRUE(kinds.count(565) && kinds.count(566));
    EXPECT_EQ(filterCommandRowById(1), nullptr);
}

TEST(FilterCommandRows, RecordSizesOfTheBuiltRecords)
{
    EXPECT_EQ(filterCommandRowById(34145)->recordSize, int(sizeof(FilterEmbossParam)));
    EXPECT_EQ(filterCommandRowById(34145)->tag, FilterEmbossParam::kTag);
    EXPECT_EQ(filterCommandRowById(34146)->recordSize, int(sizeof(FilterDiffusionParam)));
    EXPECT_EQ(filterCommandRowById(34146)->tag, FilterDiffusionParam::kTag);
    EXPECT_EQ(filterCommandRowById(34148)->recordSize, int(sizeof(FilterOilpictureParam)));
    EXPECT_EQ(filterCommandRowById(34148)->tag, FilterOilpictureParam::kTag);
    EXPECT_EQ(filterCommandRowById(34150)->recordSize, int(sizeof(FilterScratchParam)));
    EXPECT_EQ(filterCommandRowById(34150)->tag, FilterScratchParam::kTag);
    EXPECT_EQ(filterCommandRowById(34151)->recordSize, int(sizeof(FilterByLineParam)));
    EXPECT_EQ(filterCommandRowById(34151)->tag, FilterByLineParam::kTag);
}

TEST(FilterCommandRows, PanelColourRows)
{
    std::set<int> flagged;
    for (const auto& r : filterCommandRows())
        if (r.colourFlags & FilterCommandRow::kColoursFromMenu) {
            flagged.insert(r.commandId);
            // The rule runs one way: menu colours require replay colours, but a row may have the
            // replay flag alone.
            EXPECT_TRUE(r.colourFlags & FilterCommandRow::kColoursOnReplay) << r.commandId;
        }
    EXPECT_EQ(flagged, (std::set<int>{34161, 34193, 34935, 34943, 34945, 34950}));
}

} // namespace
} // namespace QV
