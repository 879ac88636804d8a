/*
 * Checks the batch rules without a window or real files. Blob tests store a state, patch single
 * integers at their byte offsets and load the result, so the layout is pinned as well as the range
 * checks. Naming and filter tests walk the type tables row by row, and the list test puts an
 * in-memory lister in place of a folder. The plan tests feed short name lists to planFolderBatch
 * and compare the problem and the file it blames. Double-byte names are written as escapes so that
 * their exact bytes are visible.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ui/books/batch/BatchRules.h"

namespace {

using batch::BatchPlan;
using batch::BatchState;

// The vector has exactly the size store writes. Comparing two such blobs also compares the bytes
// behind each folder's terminator, which a string comparison would miss.
std::vector<uint8_t> blobOf(const BatchState& s)
{
    std::vector<uint8_t> b(BatchState::kSize);
    s.store(b.data());
    return b;
}

int32_t intAt(const std::vector<uint8_t>& b, size_t o)
{
    // Decodes the bytes on its own instead of going through load, so a matching mistake in store
    // and load would still show. The top byte is widened to unsigned because shifting it as an int
    // could overflow.
    return static_cast<int32_t>(b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (static_cast<uint32_t>(b[o + 3]) << 24));
}

void putInt(std::vector<uint8_t>& b, size_t o, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[o + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

TEST(BatchState, BlobHoldsSevenIntsThenSourceThenSaveFolder)
{
    BatchState s{.ignoreSave = 1, .ignoreOpen = 0, .saveMode = 2, .recorder = 3,
                 .sourceMode = 1, .saveType = 8, .sourceType = 0};
    s.setSourceFolder("C:\\in\\");
    // The bytes 95 5C are one character whose second byte equals a backslash; it must survive next
    // to a real separator.
    s.setSaveFolder("D:\\\x95\x5C\\");
    const std::vector<uint8_t> b = blobOf(s);
    ASSERT_EQ(548u, b.size());
    // The order is that of the blob, which differs from the order in which the struct declares its
    // fields.
    const int32_t expected[7] = {1, 0, 2, 3, 1, 8, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], intAt(b, 4 * i)) << i;
    EXPECT_STREQ("C:\\in\\", reinterpret_cast<const char*>(b.data() + 28));
    EXPECT_STREQ("D:\\\x95\x5C\\", reinterpret_cast<const char*>(b.data() + 288));

    BatchState back;
    ASSERT_TRUE(back.load(b.data(), b.size(), 5));
    // Equal blobs prove every field and the zero filling at once.
    EXPECT_EQ(b, blobOf(back));
}

TEST(BatchState, HostileBlobs)
{
    const BatchState made;
    EXPECT_EQ(2, made.saveType);
    EXPECT_EQ(1, made.sourceType);
    const BatchState s{.saveMode = 1, .recorder = 2, .sourceMode = 2, .saveType = 9, .sourceType = 10};
    const std::vector<uint8_t> good = blobOf(s);

    // The buffer is as long as the largest size tried, so each size passed is backed by real
    // memory and only the size test can refuse it.
    const std::vector<uint8_t> big(1096, 0);
    for (size_t size : {size_t(0), size_t(547), size_t(549), size_t(1096)}) {
        BatchState t;
        // A value other than the default shows that a refused load changes nothing; a reset would
        // give 2.
        t.saveType = 7;
        EXPECT_FALSE(t.load(big.data(), size)) << size;
        EXPECT_EQ(7, t.saveType);
    }

    const struct {
        const char* name;
        size_t offset;
        int32_t value;
        // The member pointer lets one loop check whichever field a row damages.
        int32_t BatchState::*field;
        int32_t expected;
        int recorders;
    } cases[] = {
        {"negative save mode", 8, -1, &BatchState::saveMode, 0, 5},
        {"save mode too large", 8, 3, &BatchState::saveMode, 0, 5},
        {"negative recorder", 12, -7, &BatchState::recorder, 0, 5},
        {"recorder beyond the list", 12, 6, &BatchState::recorder, 0, 5},
        {"last recorder", 12, 5, &BatchState::recorder, 5, 5},
        {"recorder with the list unknown", 12, 40, &BatchState::recorder, 40, -1},
        {"negative source mode", 16, INT32_MIN, &BatchState::sourceMode, 0, 5},
        {"source mode too large", 16, 3, &BatchState::sourceMode, 0, 5},
        {"negative save type", 20, -1, &BatchState::saveType, 2, 5},
        {"save type too large", 20, 10, &BatchState::saveType, 2, 5},
        {"negative source type", 24, -2, &BatchState::sourceType, 1, 5},
        {"source type too large", 24, 11, &BatchState::sourceType, 1, 5},
        {"check box not 0 or 1", 0, 99, &BatchState::ignoreSave, 1, 5},
    };
    // Each row starts from the valid blob and changes one integer, so a wrong result belongs to
    // that field alone. With 5 recorders 5 is kept and 6 becomes 0, while a count of -1 lets 40
    // through.
    for (const auto& c : cases) {
        std::vector<uint8_t> b = good;
        putInt(b, c.offset, c.value);
        BatchState t;
        ASSERT_TRUE(t.load(b.data(), b.size(), c.recorders)) << c.name;
        EXPECT_EQ(c.expected, t.*c.field) << c.name;
    }

    std::vector<uint8_t> b = good;
    // Fills both folders, 2 * 260 bytes, without leaving a terminator. load must then set byte 259
    // of each to zero, which gives strings of 259.
    std::memset(b.data() + 28, 'A', 520);
    BatchState t;
    ASSERT_TRUE(t.load(b.data(), b.size()));
    EXPECT_EQ(259u, std::strlen(t.sourceFolder));
    EXPECT_EQ(259u, std::strlen(t.saveFolder));
}

TEST(BatchOutputNames, EverySaveType)
{
    const char* folder = "C:\\out\\";
    // Type 0 keeps the source's ".JPG" in capitals, while type 7 writes the table's own ".jpg".
    const std::string expected[batch::kSaveTypeCount] = {
        "C:\\out\\photo.JPG", "C:\\out\\photo.qvf", "C:\\out\\photo.qvf", "C:\\out\\photo.qvf", "C:\\out\\photo.qvf",
        "C:\\out\\photo.bmp", "C:\\out\\photo.gif", "C:\\out\\photo.jpg", "C:\\out\\photo.png", "C:\\out\\photo.tif",
    };
    for (int t = 0; t < batch::kSaveTypeCount; ++t)
        EXPECT_EQ(expected[t], batch::outputName(folder, "photo.JPG", t)) << t;
    // Without a separator at the folder's end, the name still goes inside.
    EXPECT_EQ("C:\\out\\a.bmp", batch::outputName("C:\\out", "a.png", 5));
    // Double-byte names whose trail byte is 0x5C, dots in the name.
    EXPECT_EQ("C:\\out\\\x95\x5C.v1.png", batch::outputName(folder, "\x95\x5C.v1.bmp", 8));
    // Here the 0x5C byte belongs to the first character. A scan by bytes would take it for a
    // separator and lose that character from the title.
    EXPECT_EQ("C:\\out\\\x83\x5C\x83\x74\x83\x67.bmp", batch::outputName(folder, "\x83\x5C\x83\x74\x83\x67.tga", 5));
    // Type 0 with a source that has no extension adds nothing, not even a dot.
    EXPECT_EQ("C:\\out\\noext", batch::outputName(folder, "noext", 0));
}

TEST(BatchOutputNames, PathLimit)
{
    const std::string folder = "C:\\" + std::string(244, 'f') + "\\";   // 248 bytes
    // The output name "abcdefg.bmp" has 11 bytes, and 248 + 11 = 259 just fits. One more letter
    // makes 260 and gives the empty string.
    EXPECT_EQ(259u, batch::outputName(folder, "abcdefg.png", 5).size());
    EXPECT_EQ("", batch::outputName(folder, "abcdefgh.png", 5));
}

TEST(BatchOutputNames, GeneratedNamesContinueAndTakeTheSaveTypesExtension)
{
    // A local object starts at 1 and leaves the shared counter alone, so the numbers expected here
    // do not depend on other tests.
    batch::GeneratedNames names;
    EXPECT_EQ("C:\\o\\Recorder1.qvf", names.next("C:\\o\\", 2));
    EXPECT_EQ("C:\\o\\Recorder2.png", names.next("C:\\o\\", 8));
    // A later batch of the same run.
    EXPECT_EQ("C:\\o\\Recorder3.qvf", names.next("C:\\o\\", 0));
    EXPECT_EQ(&batch::generatedNames(), &batch::generatedNames());
}

TEST(BatchTypes, SaveTypeToNativeKind)
{
    const int kinds[batch::kSaveTypeCount] = {-1, 0, 1, 2, 3, -1, -1, -1, -1, -1};
    for (int t = 0; t < batch::kSaveTypeCount; ++t)
        EXPECT_EQ(kinds[t], batch::saveType(t).nativeKind) << t;
    EXPECT_FALSE(batch::isReadOnlyFormat(".bmp"));
    // The spellings vary on purpose: the test must ignore a leading dot and the case of the
    // letters.
    for (const char* e : {"pcd", ".PCX", "psd", "tga"})
        EXPECT_TRUE(batch::isReadOnlyFormat(e)) << e;
}

TEST(BatchTypes, FolderChooserEntries)
{
    // Source types and entries match one to one, so going there and back must return each type.
    for (int t = 0; t < batch::kSourceTypeCount; ++t)
        EXPECT_EQ(t, batch::sourceTypeOfFilterEntry(batch::sourceFilterEntry(t)));
    const int entries[batch::kSaveTypeCount] = {1, 2, 2, 2, 2, 3, 4, 5, 6, 7};
    for (int t = 0; t < batch::kSaveTypeCount; ++t) {
        EXPECT_EQ(entries[t], batch::saveFilterEntry(t)) << t;
        // Type 0 is left out because entry 1 does not lead back to it: with 0 as the current type
        // the answer is the default 2.
        if (t > 0) {
            EXPECT_EQ(t, batch::saveTypeOfFilterEntry(entries[t], t)) << t;
        }
    }
    // Every format together is no type to save as: the current type stays,
    // the default for none.
    EXPECT_EQ(7, batch::saveTypeOfFilterEntry(1, 7));
    EXPECT_EQ(2, batch::saveTypeOfFilterEntry(1, 0));
    // Entry 2 chosen from a BMP-like single type gives the default QVF type, while a current type
    // of 4 is already QVF and stays.
    EXPECT_EQ(2, batch::saveTypeOfFilterEntry(2, 7));
    EXPECT_EQ(4, batch::saveTypeOfFilterEntry(2, 4));
    const std::string save = batch::saveFilterList();
    EXPECT_EQ(0u, save.find("すべてのファイル形式|*.qvf;*.bmp;*.gif;*.jpg|"));
    size_t bars = 0;
    for (char c : save)
        bars += c == '|';
    // Seven entries with two bars each, one after the text and one after the pattern.
    EXPECT_EQ(14u, bars);
}

TEST(BatchFileList, EveryTypeGoesExtensionByExtension)
{
    // The png names stand in reverse order, so a list that sorted them would fail. Extensions
    // missing from the map add nothing.
    std::map<std::string, std::vector<std::string>> folder = {
        {"png", {"b.png", "a.png"}}, {"bmp", {"c.bmp"}}, {"tif", {"d.tif"}}, {"qvf", {"e.qvf"}}};
    std::vector<std::string> asked;
    const batch::FolderLister lister = [&](const std::string&, const std::string& e, std::vector<std::string>& out) {
        asked.push_back(e);
        const auto it = folder.find(e);
        if (it != folder.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    };
    // The result follows the extension list, qvf before bmp, and not the map's alphabetical order.
    EXPECT_EQ((std::vector<std::string>{"e.qvf", "c.bmp", "b.png", "a.png", "d.tif"}),
              batch::sourceFileList("C:\\in\\", 0, lister));
    EXPECT_EQ(batch::everySourceExtension(), asked);
    asked.clear();
    EXPECT_EQ((std::vector<std::string>{"b.png", "a.png"}), batch::sourceFileList("C:\\in\\", 7, lister));
    // A single type must ask the lister exactly once.
    EXPECT_EQ((std::vector<std::string>{"png"}), asked);
}

TEST(BatchPlan, ProblemsFoundBeforeTheLoop)
{
    const struct {
        const char* name;
        std::vector<std::string> sources;
        const char* saveFolder;
        int saveType;
        BatchPlan::Problem problem;
        const char* offending;
    } cases[] = {
        {"plain conversion", {"a.png", "b.png"}, "C:\\out\\", 5, BatchPlan::None, ""},
        {"two sources, one output", {"a.bmp", "b.png", "a.jpg"}, "C:\\out\\", 5, BatchPlan::Collision, "a.jpg"},
        {"collision without case", {"a.bmp", "A.jpg"}, "C:\\out\\", 8, BatchPlan::Collision, "A.jpg"},
        {"own extension into the source folder", {"a.png"}, "C:\\in\\", 0, BatchPlan::OverwritesSource, "a.png"},
        {"another source overwritten", {"a.png", "a.bmp"}, "C:\\IN", 8, BatchPlan::OverwritesSource, "a.png"},
        {"own extension elsewhere", {"a.png", "b.bmp"}, "C:\\out\\", 0, BatchPlan::None, ""},
        {"format that cannot be written", {"a.png", "b.pcx"}, "C:\\out\\", 0, BatchPlan::CannotWrite, "b.pcx"},
        {"unwritable format converted", {"b.psd"}, "C:\\out\\", 8, BatchPlan::None, ""},
        // Trail bytes are not letters: ﾃ (0x83 0x65) and ウ (0x83 0x45) differ.
        {"double-byte names differ", {"\x83\x65.png", "\x83\x45.bmp"}, "C:\\out\\", 5, BatchPlan::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The source folder is the same for every row, so the save folder decides whether outputs
        // can meet sources. "C:\IN" has no separator and other capitals, yet its "a.png" must
        // still be recognised as the source in "C:\in\".
        const BatchPlan plan = batch::planFolderBatch("C:\\in\\", c.sources, c.saveFolder, c.saveType, true);
        EXPECT_EQ(c.problem, plan.problem);
        EXPECT_EQ(c.offending, plan.offending);
        // A message must exist exactly when there is a problem, and the check below wants the
        // blamed file named in it.
        EXPECT_EQ(c.problem == BatchPlan::None, batch::problemMessage(plan).empty());
        if (c.problem != BatchPlan::None) {
            EXPECT_NE(std::string::npos, batch::problemMessage(plan).find(c.offending));
        }
    }
    // Without saving nothing is checked but the sources' paths.
    EXPECT_EQ(BatchPlan::None, batch::planFolderBatch("C:\\in\\", {"a.png"}, "C:\\in\\", 0, false).problem);
}

TEST(BatchPlan, TooLongNamesAreSkippedAndReported)
{
    // The name has 244 bytes. As a source it would fit, 6 + 244 = 250, but the output needs 24 +
    // 244 = 268, so the output's length is what causes the skip.
    const std::string longName = std::string(240, 'n') + ".png";
    const BatchPlan plan =
        batch::planFolderBatch("C:\\in\\", {"a.png", longName, "b.png"}, "C:\\" + std::string(20, 'o'), 5, true);
    // A name that is too long does not keep the batch from starting.
    EXPECT_EQ(BatchPlan::None, plan.problem);
    ASSERT_EQ(3u, plan.outputs.size());
    EXPECT_FALSE(plan.outputs[0].empty());
    EXPECT_TRUE(plan.outputs[1].empty());
    // The source is emptied too although its own path fits, so an image without a possible output
    // is not processed.
    EXPECT_TRUE(plan.sources[1].empty());
    EXPECT_FALSE(plan.outputs[2].empty());
    EXPECT_EQ(longName, plan.firstSkipped);
    EXPECT_NE(std::string::npos, batch::skippedMessage(plan).find(longName));
    EXPECT_EQ("", batch::skippedMessage(batch::planFolderBatch("C:\\in\\", {"a.png"}, "C:\\o\\", 5, true)));
}

} // namespace
