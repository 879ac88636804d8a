/*
 * Pins down the helpers behind the folder pages: the stored folder record, the filtering of file
 * names for the two lists, and finding a remembered name again. Most cases sit on the length
 * limit, where 259 bytes are accepted and 260 are not, or use double-byte characters whose second
 * byte looks like ASCII.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/palettes/pens/FolderList.h"

namespace folder_list_test {

using Names = std::vector<std::string>;

TEST(FolderList, FolderRecords)
{
    // One byte more than a record, so the "long" case still has a buffer of the size it states.
    uint8_t record[pens::kFolderRecordSize + 1] = {};
    pens::writeFolderRecord("C:\\Tarvelin\\Image\\", record);
    std::string folder;
    ASSERT_TRUE(pens::readFolderRecord(record, pens::kFolderRecordSize, folder));
    EXPECT_EQ(folder, "C:\\Tarvelin\\Image\\");
    struct Case {
        const char* what;
        int32_t size;
        bool ok;
    } sizes[] = {{"short", pens::kFolderRecordSize - 1, false}, {"long", pens::kFolderRecordSize + 1, false}};
    for (const Case& c : sizes)
        EXPECT_EQ(pens::readFolderRecord(record, c.size, folder), c.ok) << c.what;

    // No zero inside, or an empty text, counts as no record.
    std::memset(record, 'a', pens::kFolderRecordSize);
    // The preset text shows that a refused record leaves the output alone.
    folder = "kept";
    EXPECT_FALSE(pens::readFolderRecord(record, pens::kFolderRecordSize, folder));
    EXPECT_EQ(folder, "kept");
    // The first zero ends the text, so the 259 bytes before it are read.
    record[259] = 0;
    EXPECT_TRUE(pens::readFolderRecord(record, pens::kFolderRecordSize, folder));
    EXPECT_EQ(folder.size(), 259u);
    std::memset(record, 0, pens::kFolderRecordSize);
    EXPECT_FALSE(pens::readFolderRecord(record, pens::kFolderRecordSize, folder));

    // A folder of 260 bytes is refused on writing.
    pens::writeFolderRecord(std::string(260, 'b'), record);
    EXPECT_FALSE(pens::readFolderRecord(record, pens::kFolderRecordSize, folder));
    pens::writeFolderRecord(std::string(259, 'b'), record);
    EXPECT_TRUE(pens::readFolderRecord(record, pens::kFolderRecordSize, folder));
}

TEST(FolderList, ImageNamesWithoutExtension)
{
    const std::string folder = "C:\\Image\\";
    // The extension matches in either case and needs a name before it. The second byte of
    // "\x83\x5C" equals a backslash and must not be taken for a path separator.
    const Names found = {"Hose.qvf", "ABC.QVF", "notes.txt", ".qvf", "x.qvfx", "\x83\x5C.qvf", "桜.qvf"};
    EXPECT_EQ(pens::imageListNames(folder, found), (Names{"Hose", "ABC", "\x83\x5C", "桜"}));
    // A name whose full path would not fit is left out; one that just fits stays.
    const std::string fits(259 - folder.size() - 4, 'n'), tooLong(260 - folder.size() - 4, 'n');
    // The folder has 9 bytes and the extension 4, so 246 letters make a path of 259 bytes and 247
    // make 260.
    EXPECT_EQ(pens::imageListNames(folder, {fits + ".qvf", tooLong + ".qvf"}), (Names{fits}));
}

TEST(FolderList, ToneNamesKeepExtensions)
{
    const std::string folder = "C:\\Tone\\";
    EXPECT_EQ(pens::toneListNames(folder, {"dots.bmp", "dots.png", ""}), (Names{"dots.bmp", "dots.png"}));
    // No extension is added here, so the 8 bytes of the folder leave room for 251.
    const std::string fits(259 - folder.size(), 'n');
    EXPECT_EQ(pens::toneListNames(folder, {fits, fits + "x"}), (Names{fits}));
    EXPECT_STREQ(pens::kToneExtensions[0], "qvf");
    EXPECT_STREQ(pens::kToneExtensions[9], "tif");
}

TEST(FolderList, Reselection)
{
    // The first name that begins with the remembered text wins, whatever the case. "Dots"
    // therefore gives 2 rather than 3, and "桜" gives 4 although an exact match follows at 5.
    // "Applesauce" is longer than "Apple" and finds nothing.
    const Names names = {"Apple", "apricot", "Dots.bmp", "Dots.png", "桜花", "桜"};
    struct Case {
        const char* remembered;
        int index;
    } cases[] = {
        {"Apple", 0}, {"apr", 1}, {"AP", 0}, {"dots.png", 3}, {"Dots", 2},
        {"桜", 4},   {"Zebra", -1}, {"", -1}, {"Applesauce", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pens::reselectIndex(names, c.remembered), c.index) << c.remembered;
    // A double-byte character is compared whole: its trail byte is no letter.
    EXPECT_EQ(pens::reselectIndex({"\x83\x61"}, "\x83\x41"), -1);
}

} // namespace folder_list_test
