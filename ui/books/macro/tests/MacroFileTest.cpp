/*
 * Checks the macro file reader and writer against bytes assembled here by hand. Plain layout
 * structs hold the file's fields, bytesOf flattens them into a byte vector, readMacroBytes turns
 * that into a MacroList, and rewrite sends the list back through the writer. Lengths and counts
 * are stored apart from the data they describe, so a test can make them disagree and see how the
 * reader answers. The damaged inputs are derived from twoRecorders, a 164-byte file whose first
 * recorder ends at offset 93.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ui/books/macro/MacroFile.h"
#include "ui/books/macro/MacroRecorder.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"

namespace macro_file_test {

// A macro file described field by field and written by hand, never by the
// writer under test.
struct TrackLayout {
    // In file order these bytes reach the model as showDialog, enabled, hold, messageOn and
    // continueAllowed. The default is an enabled track with the rest off.
    uint8_t flags[5] = {0, 1, 0, 0, 0};
    // Counts the terminating NUL, so the empty message has length 1 and one zero byte of text. It
    // is not derived from text: a test that changes one must change the other unless the mismatch
    // is wanted.
    int32_t textLength = 1;
    std::string text = std::string(1, '\0');
    // Step 103 has no dialog, so the default showDialog of 0 survives reading and a default track
    // can be written back unchanged.
    int32_t stepId = 103;
    int32_t blockLength = 0;
    std::string block;
};

// The fixed fields take 22 bytes and the name comes on top, so a default recorder without tracks
// is 23 bytes long. A track adds 17 bytes plus its text and its block.
struct RecorderLayout {
    int32_t format = 4096;
    int32_t nameLength = 1;
    std::string name = std::string(1, '\0');
    // The first byte reaches the model as firstFlag and the third as expanded.
    uint8_t flags[3] = {1, 1, 1};
    int32_t key = 0;
    // Shift, ctrl and menu, in this order.
    uint8_t mods[3] = {0, 0, 0};
    // The marker is -999 rather than -1 so that -1 stays free as a bad count for the tests. A
    // count of exactly -999 therefore cannot be written.
    int32_t trackCount = -999;   // the number of tracks unless set
    std::vector<TrackLayout> tracks;
};

struct FileLayout {
    uint8_t header[32];
    int32_t count = -999;   // the number of recorders unless set
    std::vector<RecorderLayout> recorders;

    // Builds a header that the reader accepts. The memset matters because header has no
    // initializer, and the reader refuses a file in which byte 12 or byte 15 is not zero.
    FileLayout()
    {
        std::memset(header, 0, sizeof header);
        std::memcpy(header, "Brimlow", 7);
        std::memcpy(header + 8, "tvm", 3);
        // Bytes 16 and 17 are the version, here 01 00. The cases below expect 00 00 and 00 01 to
        // be read too, while 01 01 and 02 00 are refused.
        header[16] = 0x01;
    }
};

// Appends the value with its lowest byte first, whatever the byte order of the machine: 4096
// becomes 00 10 00 00. The cast to unsigned keeps the shifts well defined for negative values, so
// -1 gives four FF bytes.
void put32(std::vector<uint8_t>& b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// Writes the bytes alone, with neither a length nor an added NUL; the layouts carry both
// themselves.
void putText(std::vector<uint8_t>& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// Flattens a layout in file order without checking it, so contradictory lengths and counts go out
// as they stand. If recorderEnds is given, it receives the offset just past each recorder, which
// tells the cut test how many recorders a shortened file still holds.
std::vector<uint8_t> bytesOf(const FileLayout& f, std::vector<size_t>* recorderEnds = nullptr)
{
    std::vector<uint8_t> b(f.header, f.header + 32);
    put32(b, f.count == -999 ? static_cast<int32_t>(f.recorders.size()) : f.count);
    for (const RecorderLayout& r : f.recorders) {
        put32(b, r.format);
        put32(b, r.nameLength);
        putText(b, r.name);
        b.insert(b.end(), r.flags, r.flags + 3);
        put32(b, r.key);
        b.insert(b.end(), r.mods, r.mods + 3);
        put32(b, r.trackCount == -999 ? static_cast<int32_t>(r.tracks.size()) : r.trackCount);
        for (const TrackLayout& t : r.tracks) {
            b.insert(b.end(), t.flags, t.flags + 5);
            put32(b, t.textLength);
            putText(b, t.text);
            put32(b, t.stepId);
            put32(b, t.blockLength);
            putText(b, t.block);
        }
        // Taken after the last track: a recorder counts as complete only when its tracks are there
        // as well.
        if (recorderEnds)
            recorderEnds->push_back(b.size());
    }
    return b;
}

// Uses values that the reader leaves alone: flags of 0 or 1, a key between F2 and F12, and a
// dialog flag on a step that has a dialog. Otherwise the file written back would differ from the
// one read.
RecorderLayout namedRecorder()
{
    RecorderLayout r;
    r.name = std::string("\xCF\xB8\xDB\x31", 4) + '\0';   // "ﾏｸﾛ1"
    r.nameLength = 5;
    r.key = 114;
    r.mods[0] = 1;
    TrackLayout t;
    t.flags[0] = 1;   // 502 has a dialog
    t.flags[3] = 1;
    t.flags[4] = 1;
    t.text = std::string("\x91\xB1\x8D\x73", 4) + '\0';   // "続行"
    t.textLength = 5;
    t.stepId = 502;
    // The length is passed explicitly because the block contains zero bytes; built from the
    // literal alone, the string would stop after the first byte.
    t.block = std::string("\x01\x00\x00\x00\x80\x00\x00\x00", 8);
    t.blockLength = 8;
    r.tracks.push_back(t);
    return r;
}

// The first recorder takes 27 bytes plus a track of 30, so it ends at 36 + 57 = 93. The second
// takes 23 + 30 + 18 = 71, which brings the file to 164 bytes.
FileLayout twoRecorders()
{
    FileLayout f;
    f.recorders.push_back(namedRecorder());
    RecorderLayout second;
    TrackLayout unknown;
    // No step has this id. The reader must still keep the id and carry the block through, or
    // writing the file back would lose data.
    unknown.stepId = 99999;
    unknown.block = std::string("twelve bytes", 12);
    unknown.blockLength = 12;
    second.tracks.push_back(unknown);
    // A known step after the unknown one shows that the reader skipped exactly the 12 bytes of the
    // block.
    second.tracks.push_back(TrackLayout{});
    f.recorders.push_back(second);
    return f;
}

// A failed write is reported as a test failure but does not stop the test, so the caller then
// compares whatever is in out.
std::vector<uint8_t> rewrite(const MacroList& list)
{
    std::vector<uint8_t> out;
    EXPECT_TRUE(writeMacroBytes(list, out));
    return out;
}

TEST(MacroFile, FixturesReadAndWriteBackByteForByte)
{
    FileLayout empty;
    FileLayout one;
    one.recorders.push_back(namedRecorder());
    const FileLayout* fixtures[] = {&empty, &one};
    FileLayout two = twoRecorders();
    for (const FileLayout* f : {fixtures[0], fixtures[1], static_cast<const FileLayout*>(&two)}) {
        const std::vector<uint8_t> bytes = bytesOf(*f);
        MacroList list;
        ASSERT_TRUE(readMacroBytes(bytes.data(), bytes.size(), list));
        EXPECT_EQ(list.size(), f->recorders.size());
        EXPECT_EQ(rewrite(list), bytes);
    }
    // A file without recorders is the 32-byte header and the 4-byte count.
    EXPECT_EQ(bytesOf(empty).size(), 36u);
}

TEST(MacroFile, FieldsOfTheRecordsReachTheModel)
{
    const std::vector<uint8_t> bytes = bytesOf(twoRecorders());
    MacroList list;
    ASSERT_TRUE(readMacroBytes(bytes.data(), bytes.size(), list));
    ASSERT_EQ(list.size(), 2u);
    const CMacro& a = *list[0];
    // length() includes the NUL: four text bytes and the terminator give 5.
    EXPECT_EQ(a.name.length(), 5);
    EXPECT_EQ(std::string(a.name.text()), "\xCF\xB8\xDB\x31");
    EXPECT_EQ(a.functionKey, 114);
    EXPECT_EQ(a.shift, 1);
    ASSERT_EQ(a.tracks.size(), 1u);
    EXPECT_EQ(a.tracks[0]->showDialog, 1);
    EXPECT_EQ(a.tracks[0]->messageOn, 1);
    EXPECT_EQ(a.tracks[0]->step()->GetParamLength(), 8);

    const CMacro& b = *list[1];
    ASSERT_EQ(b.tracks.size(), 2u);
    const CMacroBase& unknown = *b.tracks[0]->step();
    // typeid looks at the object behind the reference, so this checks the class the reader created
    // and not the declared base.
    EXPECT_EQ(typeid(unknown), typeid(CMacroDummy));
    EXPECT_EQ(unknown.GetStepId(), 99999);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(unknown.ParamData()), 12), "twelve bytes");
    EXPECT_EQ(b.tracks[1]->step()->GetStepId(), 103);   // read right after the unknown block
}

TEST(MacroFile, EmptyNameSetByTheProgramIsWrittenWithItsNul)
{
    MacroList list;
    list.emplace_back(new CMacro);
    // Assigning an empty text still has to store a terminator. Without it the name would be
    // written with length 0, unlike the length of 1 that the layouts use for an empty name.
    list[0]->name.assign("");
    const std::vector<uint8_t> out = rewrite(list);
    // The count ends at offset 36, the format takes 36 to 39 and the name length 40 to 43, so the
    // first name byte is at 44 and at least 45 bytes are needed.
    ASSERT_GE(out.size(), 36u + 9u);
    EXPECT_EQ(out[40], 1);   // name length
    EXPECT_EQ(out[44], 0);   // its NUL
}

// One change to the good two-recorder file and the expected outcome. whole is the reader's return
// value and recorders the size of the list afterwards; the two are independent, since a broken
// file can still yield the recorders before the break.
struct Hostile {
    const char* what;
    std::function<void(FileLayout&)> change;
    bool whole;
    size_t recorders;
    std::function<void(const MacroList&)> check;
};

TEST(MacroFile, HostileFilesAnswerAndKeepWhatWasComplete)
{
    auto none = [](const MacroList&) {};
    // Structural errors such as a bad count or a length past the end stop the reading, and the
    // recorder being read is dropped. Odd values inside a sound structure are corrected instead,
    // and the file still counts as whole. A count that is too low also reads as whole, because the
    // bytes after the last counted recorder are ignored.
    const Hostile cases[] = {
        {"maker", [](FileLayout& f) { f.header[0] = 'b'; }, false, 0, none},
        {"kind", [](FileLayout& f) { f.header[9] = 'x'; }, false, 0, none},
        {"byte 12", [](FileLayout& f) { f.header[12] = 1; }, false, 0, none},
        {"byte 15", [](FileLayout& f) { f.header[15] = 1; }, false, 0, none},
        {"version 00 01", [](FileLayout& f) { f.header[16] = 0; f.header[17] = 1; }, true, 2, none},
        {"version 00 00", [](FileLayout& f) { f.header[16] = 0; }, true, 2, none},
        {"version 01 01", [](FileLayout& f) { f.header[17] = 1; }, false, 0, none},
        {"version 02 00", [](FileLayout& f) { f.header[16] = 2; }, false, 0, none},
        {"count negative", [](FileLayout& f) { f.count = -1; }, false, 0, none},
        {"count huge", [](FileLayout& f) { f.count = 0x7FFFFFFF; }, false, 0, none},
        {"count one more", [](FileLayout& f) { f.count = 3; }, false, 2, none},
        {"count one less", [](FileLayout& f) { f.count = 1; }, true, 1, none},
        {"tracks negative", [](FileLayout& f) { f.recorders[0].trackCount = -1; }, false, 0, none},
        {"tracks huge", [](FileLayout& f) { f.recorders[1].trackCount = 0x40000000; }, false, 1, none},
        {"block negative", [](FileLayout& f) { f.recorders[0].tracks[0].blockLength = -8; }, false, 0, none},
        {"block huge", [](FileLayout& f) { f.recorders[0].tracks[0].blockLength = 0x7FFFFFFF; }, false, 0, none},
        {"block beyond the end", [](FileLayout& f) { f.recorders[1].tracks[1].blockLength = 100; }, false, 1, none},
        {"name length 0",
         [](FileLayout& f) { f.recorders[0].nameLength = 0; f.recorders[0].name.clear(); }, true, 2,
         [](const MacroList& l) { EXPECT_EQ(l[0]->name.length(), 0); }},
        {"name without NUL",
         [](FileLayout& f) { f.recorders[0].name = "abc"; f.recorders[0].nameLength = 3; }, true, 2,
         [](const MacroList& l) { EXPECT_STREQ(l[0]->name.text(), "abc"); EXPECT_EQ(l[0]->name.length(), 4); }},
        {"name with inner NUL",
         [](FileLayout& f) { f.recorders[0].name = std::string("ab\0cd\0", 6); f.recorders[0].nameLength = 6; },
         true, 2, [](const MacroList& l) { EXPECT_EQ(l[0]->name.length(), 3); }},
        {"name ending in a lead byte",
         [](FileLayout& f) { f.recorders[0].name = std::string("ab\x82", 3); f.recorders[0].nameLength = 3; }, true,
         2, [](const MacroList& l) { EXPECT_STREQ(l[0]->name.text(), "ab"); }},
        {"name beyond the end", [](FileLayout& f) { f.recorders[1].nameLength = 1000; }, false, 1, none},
        {"name negative", [](FileLayout& f) { f.recorders[0].nameLength = -1; }, false, 0, none},
        {"message without NUL",
         [](FileLayout& f) { f.recorders[0].tracks[0].text = "xy"; f.recorders[0].tracks[0].textLength = 2; }, true, 2,
         [](const MacroList& l) { EXPECT_STREQ(l[0]->tracks[0]->message.text(), "xy"); }},
        {"message length 0",
         [](FileLayout& f) { f.recorders[0].tracks[0].text.clear(); f.recorders[0].tracks[0].textLength = 0; }, true,
         2, [](const MacroList& l) { EXPECT_EQ(l[0]->tracks[0]->message.length(), 0); }},
        {"flags out of range",
         [](FileLayout& f) {
             // The values above 1 must come out as 1, while the dialog and hold flags must come
             // out as 0 because the step supports neither.
             TrackLayout& t = f.recorders[1].tracks[1];   // step 103 has no dialog
             t.flags[0] = 1, t.flags[1] = 7, t.flags[2] = 1, t.flags[3] = 200, t.flags[4] = 2;
             RecorderLayout& r = f.recorders[0];
             r.flags[0] = 5, r.flags[2] = 9, r.mods[0] = 2, r.mods[1] = 3, r.mods[2] = 255;
         },
         true, 2,
         [](const MacroList& l) {
             const CMacroCmd& t = *l[1]->tracks[1];
             EXPECT_EQ(t.showDialog, 0);
             EXPECT_EQ(t.enabled, 1);
             EXPECT_EQ(t.hold, 0);
             EXPECT_EQ(t.messageOn, 1);
             EXPECT_EQ(t.continueAllowed, 1);
             EXPECT_EQ(l[0]->firstFlag, 1);
             EXPECT_EQ(l[0]->expanded, 1);
             EXPECT_EQ(l[0]->shift, 1);
             EXPECT_EQ(l[0]->ctrl, 1);
             EXPECT_EQ(l[0]->menu, 1);
         }},
        {"hold on a step with a dialog",
         [](FileLayout& f) { f.recorders[0].tracks[0].flags[2] = 1; }, true, 2,
         [](const MacroList& l) { EXPECT_EQ(l[0]->tracks[0]->hold, 0); EXPECT_EQ(l[0]->tracks[0]->showDialog, 1); }},
        {"key below F2", [](FileLayout& f) { f.recorders[0].key = 112; }, true, 2,
         [](const MacroList& l) { EXPECT_EQ(l[0]->functionKey, 0); }},
        {"key above F12", [](FileLayout& f) { f.recorders[0].key = 124; }, true, 2,
         [](const MacroList& l) { EXPECT_EQ(l[0]->functionKey, 0); }},
        {"key F12", [](FileLayout& f) { f.recorders[0].key = 123; }, true, 2,
         [](const MacroList& l) { EXPECT_EQ(l[0]->functionKey, 123); }},
        {"key negative", [](FileLayout& f) { f.recorders[0].key = -113; }, true, 2,
         [](const MacroList& l) { EXPECT_EQ(l[0]->functionKey, 0); }},
    };
    for (const Hostile& c : cases) {
        // Built anew for each case, so that changes do not add up.
        FileLayout f = twoRecorders();
        c.change(f);
        const std::vector<uint8_t> bytes = bytesOf(f);
        MacroList list;
        EXPECT_EQ(readMacroBytes(bytes.data(), bytes.size(), list), c.whole) << c.what;
        // An ASSERT because the checks index into the list; a wrong size ends the test before they
        // can reach past its end.
        ASSERT_EQ(list.size(), c.recorders) << c.what;
        c.check(list);
    }
}

TEST(MacroFile, FileCutAtEveryOffset)
{
    std::vector<size_t> ends;
    const std::vector<uint8_t> bytes = bytesOf(twoRecorders(), &ends);
    ASSERT_EQ(ends.size(), 2u);
    // Runs up to and including the full size, the one length at which the reader may report a
    // whole file.
    for (size_t n = 0; n <= bytes.size(); ++n) {
        MacroList list;
        const bool whole = readMacroBytes(bytes.data(), n, list);
        EXPECT_EQ(whole, n == bytes.size()) << n;
        // Lengths 0 to 92 hold no complete recorder, 93 to 163 hold one, and 164 holds both.
        const size_t complete = n >= ends[1] ? 2 : n >= ends[0] ? 1 : 0;
        EXPECT_EQ(list.size(), complete) << n;
    }
}

TEST(MacroFile, ReaderEmptiesTheListItIsGiven)
{
    MacroList list;
    // Put there beforehand so that an early refusal, here of three bytes that cannot even hold a
    // header, has something to clear.
    list.emplace_back(new CMacro);
    const uint8_t junk[3] = {1, 2, 3};
    EXPECT_FALSE(readMacroBytes(junk, sizeof junk, list));
    EXPECT_TRUE(list.empty());
}

} // namespace macro_file_test
