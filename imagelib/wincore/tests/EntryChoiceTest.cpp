/*
 * Checks which list entry, and which new file name, the choice functions give on a type change, on
 * Save OK and for an initial name. Each test builds its ImageFile through Lists, in load mode (0)
 * or save mode (1). Expected entries are mostly looked up with entryOf() instead of fixed indexes,
 * while the all-files entry is taken to be the last one.
 */
#include <gtest/gtest.h>

#include "imagelib/core/ImageFile.h"
#include "imagelib/core/tests/FakeFormat.h"
#include "imagelib/wincore/EntryChoice.h"

namespace {

// Two caller formats and the all-files entry, in load or save mode.
struct Lists {
    // Declared ahead of handlers, which holds their addresses; a copied Lists would still point at
    // the formats of the original.
    tvtest::FakeFormat raw, jpg;
    iIMGIO* handlers[2] = {&raw, &jpg};
    int none = 0;
    // The length 8 carries the embedded terminator along; without it the string would end at "jpg"
    // and the jpeg cases would find no entry.
    Lists() { jpg.rename("JPEG", std::string("jpg\0jpeg", 8)); }
    ImageFile make(int mode) { return ImageFile(mode, ImageLIB::FileIO{2, handlers}, &none, 0); }
};

// The first entry that lists ext, or -1 when none does.
int entryOf(const ImageFile& l, const char* ext)
{
    for (int i = 0; i < l.count(); ++i)
        if (l.hasExt(i, ext))
            return i;
    return -1;
}

TEST(EntryChoice, TypeChangeKeepsAListedExtension)
{
    Lists f;
    ImageFile l = f.make(0);
    int jpg = entryOf(l, "jpg");
    // jpeg is the entry's second extension, and it is enough to leave the name alone.
    tarv::TypeChoice c = tarv::chooseOnTypeChange(l, false, "photo.jpeg", jpg);
    EXPECT_EQ(c.entry, jpg);
    EXPECT_FALSE(c.setText);
}

TEST(EntryChoice, TypeChangeReplacesAForeignExtension)
{
    Lists f;
    for (int mode : {0, 1}) {
        ImageFile l = f.make(mode);
        int jpg = entryOf(l, "jpg");
        tarv::TypeChoice c = tarv::chooseOnTypeChange(l, mode == 1, "写真表.raw", jpg);
        EXPECT_EQ(c.entry, jpg);
        EXPECT_TRUE(c.setText);
        EXPECT_STREQ(c.text.c_str(), "写真表.jpg");
        EXPECT_FALSE(c.appendToFile);
    }
}

TEST(EntryChoice, AllFilesEntryFollowsTheTypedExtension)
{
    Lists f;
    ImageFile l = f.make(0);
    int all = l.count() - 1;
    tarv::TypeChoice c = tarv::chooseOnTypeChange(l, false, "a.rw2", all);
    EXPECT_EQ(c.entry, entryOf(l, "rw2"));
    EXPECT_FALSE(c.setText);
    // No entry lists xyz, so the all-files choice stays as it was.
    EXPECT_EQ(tarv::chooseOnTypeChange(l, false, "a.xyz", all).entry, all);
}

TEST(EntryChoice, SaveAppendsTheFirstExtensionToABareName)
{
    Lists f;
    ImageFile save = f.make(1);
    int jpg = entryOf(save, "jpg");
    tarv::TypeChoice c = tarv::chooseOnTypeChange(save, true, "ソフト", jpg);
    EXPECT_TRUE(c.setText);
    EXPECT_TRUE(c.appendToFile);
    EXPECT_STREQ(c.text.c_str(), "ソフト.jpg");
    // Open leaves a bare name alone, and so does save under all files.
    ImageFile open = f.make(0);
    EXPECT_FALSE(tarv::chooseOnTypeChange(open, false, "ソフト", entryOf(open, "jpg")).setText);
    EXPECT_FALSE(tarv::chooseOnTypeChange(save, true, "ソフト", save.count() - 1).setText);
}

TEST(EntryChoice, SaveOkPicksTheEntryOfTheExtension)
{
    Lists f;
    ImageFile l = f.make(1);
    int entry = -1;
    // The extension in the name outranks the default "raw"; the bare name below falls back to it.
    EXPECT_EQ(tarv::chooseOnSaveOk(l, "a.jpeg", "raw", entry), 0);
    EXPECT_EQ(entry, entryOf(l, "jpeg"));
    EXPECT_EQ(tarv::chooseOnSaveOk(l, "bare", "raw", entry), 0);
    EXPECT_EQ(entry, entryOf(l, "raw"));
}

TEST(EntryChoice, SaveOkRefusesMissingAndUnsavedExtensions)
{
    Lists f;
    ImageFile l = f.make(1);
    int entry = 7;
    EXPECT_EQ(tarv::chooseOnSaveOk(l, "bare", "", entry), tarv::kErrNoExtension);
    EXPECT_EQ(tarv::chooseOnSaveOk(l, "a.xyz", "jpg", entry), tarv::kErrWrongExtension);
    // A folder of 表 (trail byte 0x5C) keeps the name's own extension.
    EXPECT_EQ(tarv::chooseOnSaveOk(l, "C:\\表\\a", "jpg", entry), 0);
    EXPECT_EQ(entry, entryOf(l, "jpg"));
}

TEST(EntryChoice, InitialNamePreselectsItsEntry)
{
    Lists f;
    ImageFile l = f.make(0);
    // The upper-case JPG has to match the entry listed as jpg.
    EXPECT_EQ(tarv::chooseInitial(l, "C:\\pics\\x.JPG", 0), entryOf(l, "jpg"));
    EXPECT_EQ(tarv::chooseInitial(l, "x.qqq", 0), l.count() - 1);
    EXPECT_EQ(tarv::chooseInitial(l, "noext", 0), 0);
    // Without a name the index passed in comes back.
    EXPECT_EQ(tarv::chooseInitial(l, nullptr, 1), 1);
}

} // namespace
