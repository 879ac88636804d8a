// The texture page in the colour box: the folder's image files listed and
// sorted, a chosen file copied to 16-bit RGB as the texture paint source,
// a failed file keeping the old image, reselection by name, the folder
// label, the folder commands and the stored record.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "ui/color/box/TvkColorBox.h"
#include "ui/palettes/CmdPanelTools.h"

namespace texture_page_win_test {

// The test's files hold their image size as text ("40x30"); anything else
// cannot be read.
QV::FBitmap* loadSized(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int w = 0, h = 0;
    // Both numbers must be read and be at least 1. "40x30" gives 40 and 30, while "not an image"
    // yields no number and so counts as unreadable.
    if (std::sscanf(text.c_str(), "%dx%d", &w, &h) != 2 || w < 1 || h < 1)
        return nullptr;
    // The image is made with 8 bits, so a 16-bit image on the page proves that the page converted
    // it.
    return QV::FBitmapRGB::create(w, h, true, false, 8);
}

// The folder must end in a backslash, since the pattern is joined straight onto it. Names are
// appended without clearing the list, so calls for several extensions can gather in one vector;
// the result counts only the names added by this call.
int listFolder(const char* folder, const char* ext, std::vector<std::string>& names)
{
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA((std::string(folder) + "*." + ext).c_str(), &found);
    // Also the result when nothing matches or the folder does not exist, which simply counts as no
    // files.
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    // FindFirstFile has already filled in the first match, so the body must run once before the
    // next is asked for.
    do {
        // A directory called something like "old.bmp" matches the pattern too and must not be
        // listed as an image.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            names.push_back(found.cFileName);
            ++n;
        }
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
    return n;
}

class TexturePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        folder = std::string(temp) + "tv-texpage-" + std::to_string(::GetCurrentProcessId()) + "\\";
        std::filesystem::create_directories(folder + "Env");
        std::filesystem::create_directories(folder + "Texture");
        std::filesystem::create_directories(folder + "Other");
        TvkColorSample::programFolder = [this] { return folder; };
        // These two hooks are static and shared by all pages, so they are set before the box is
        // created and cleared again in TearDown.
        TvkColorTexture::findFiles = listFolder;
        TvkColorTexture::loadImage = loadSized;
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
        box = std::make_unique<TvkColorBox>();
        box->SetTools(&tools);
        ASSERT_TRUE(box->Create(&host));
        page = &box->texture;
        page->storeFolder = [this](const std::string& f) { stored.push_back(f); };
    }
    // The box goes first: its page may still store its folder and needs its host window. The hooks
    // are cleared only once no page is left to use them.
    void TearDown() override
    {
        box.reset();
        host.DestroyWindow();
        TvkColorTexture::findFiles = nullptr;
        TvkColorTexture::loadImage = nullptr;
        std::filesystem::remove_all(folder);
    }
    // The subfolder must end in a backslash. The stream is a temporary, so the file is written and
    // closed before the page can read it.
    void file(const std::string& name, const std::string& text, const std::string& in = "Texture\\")
    {
        std::ofstream(folder + in + name, std::ios::binary) << text;
    }
    // Reads the names back from the list box itself, so the order checked is the one on screen.
    std::vector<std::string> listed() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < page->files.GetCount(); ++i) {
            CString s;
            page->files.GetText(i, s);
            out.push_back(s.c_str());
        }
        return out;
    }
    // SetCurSel sends no notification, so the message a mouse click would cause is sent by hand. A
    // name that is not listed gives -1, which clears the selection.
    void choose(const std::string& name)
    {
        const int at = page->files.FindStringExact(-1, name.c_str());
        page->files.SetCurSel(at);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(TvkColorTexture::IdList, LBN_SELCHANGE),
                          LPARAM(page->files.m_hWnd));
    }
    std::string label() const
    {
        CString s;
        page->folderLabel.GetWindowText(s);
        return s.c_str();
    }

    std::string folder;
    CmdPanelTools tools;
    CWnd host;
    std::unique_ptr<TvkColorBox> box;
    // Leads into the box and must not be used after box.reset().
    TvkColorTexture* page = nullptr;
    std::vector<std::string> stored;
};

TEST_F(TexturePage, ListsEveryImageTypeSorted)
{
    // One file for each of the ten extensions; with b.bmp that makes 11, and notes.txt must be
    // left out.
    for (const char* ext : TvkColorTexture::kExtensions)
        file(std::string("t_") + ext + "." + ext, "4x4");
    file("notes.txt", "4x4");
    file("b.bmp", "4x4");
    EXPECT_EQ(page->FillFileList(), 11);
    const std::vector<std::string> names = listed();
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names[0], "b.bmp");
    // Sorting runs over the whole list and not within each extension, so both bmp files come first
    // and tif last.
    EXPECT_EQ(names[1], "t_bmp.bmp");
    EXPECT_EQ(names.back(), "t_tif.tif");
    EXPECT_EQ(label(), "Texture");
    EXPECT_EQ(page->GetFolder(), folder + "Texture\\");
}

TEST_F(TexturePage, ChosenFileBecomesTheTextureAt16Bits)
{
    file("a.png", "40x30");
    // The file was written after the box was created, so Activate has to fill the list for choose
    // to find it.
    page->Activate();
    choose("a.png");
    QV::FBitmap* image = page->CurrentImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 40);
    EXPECT_EQ(image->height, 30);
    EXPECT_EQ(image->type(), QV::FBitmap::TypeRGB);
    ASSERT_GE(image->channelCount(), 3);
    EXPECT_EQ(image->channel(0)->type(), QV::FBitmap::Type16Bit);
    EXPECT_EQ(page->CurrentName(), "a.png");
    EXPECT_NE(page->preview.Picture(), nullptr);
    // Kind 2 is the texture source; the gradient page sets kind 1.
    EXPECT_EQ(tools.paintSourceKind, 2);
    ASSERT_NE(tools.Texture(), nullptr);
    ASSERT_GE(tools.Texture()->channelCount(), 1);
}

TEST_F(TexturePage, UnreadableFileKeepsTheOldImage)
{
    file("a.png", "40x30");
    file("broken.bmp", "not an image");
    page->FillFileList();
    choose("a.png");
    QV::FBitmap* before = page->CurrentImage();
    ASSERT_NE(before, nullptr);
    // Comparing the handle, and not just checking for null, shows that the failed load did not
    // touch the preview.
    const HBITMAP picture = page->preview.Picture();
    choose("broken.bmp");
    EXPECT_EQ(page->CurrentImage(), before);
    EXPECT_EQ(page->preview.Picture(), picture);
}

TEST_F(TexturePage, NoSelectionClearsThePreviewAndSourceButKeepsTheImage)
{
    file("a.png", "8x8");
    page->FillFileList();
    choose("a.png");
    ASSERT_NE(page->CurrentImage(), nullptr);
    // Selecting -1 leaves nothing selected, and the message below makes the page take note of it.
    page->files.SetCurSel(-1);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(TvkColorTexture::IdList, LBN_SELCHANGE), LPARAM(page->files.m_hWnd));
    EXPECT_EQ(page->preview.Picture(), nullptr);
    EXPECT_NE(page->CurrentImage(), nullptr);
    EXPECT_EQ(page->CurrentName(), "a.png");
    // Showing the page again makes the image the source again and reselects it.
    box->tabs.SetCurSel(TvkColorBox::TabTexture);
    box->ShowTabPage(true);
    // The page kept the name "a.png" while nothing was selected, and uses it to find the entry
    // again.
    EXPECT_EQ(page->files.GetCurSel(), page->files.FindStringExact(-1, "a.png"));
    EXPECT_EQ(tools.paintSourceKind, 2);
}

TEST_F(TexturePage, ResetFolderKeepsTheSourceAndClearsAMissingName)
{
    file("only.bmp", "8x8", "Other\\");
    page->SetFolder(folder + "Other\\");
    page->FillFileList();
    EXPECT_EQ(label(), "Other");
    choose("only.bmp");
    ASSERT_NE(page->CurrentImage(), nullptr);
    page->SendMessage(WM_COMMAND, TvkColorTexture::CmdResetFolder, 0);
    EXPECT_EQ(page->GetFolder(), folder + "Texture\\");
    // The Texture folder has no only.bmp, so name and selection are cleared. The image itself
    // stays in use, as it was already copied into memory.
    EXPECT_EQ(page->CurrentName(), "");
    EXPECT_EQ(page->files.GetCurSel(), -1);
    EXPECT_NE(page->CurrentImage(), nullptr);
}

TEST_F(TexturePage, ReselectsByPrefixWithoutCase)
{
    file("Stone.bmp", "8x8");
    // Sorts before the renamed file, so a page that just fell back to the first entry would fail
    // the test.
    file("sand.bmp", "8x8");
    page->FillFileList();
    choose("Stone.bmp");
    // The kept name "Stone.bmp" is now only the beginning of the listed name and differs in case,
    // so an exact match would find nothing.
    std::filesystem::rename(folder + "Texture\\Stone.bmp", folder + "Texture\\STONE.bmp.png");
    page->FillFileList();
    CString s;
    ASSERT_GE(page->files.GetCurSel(), 0);
    page->files.GetText(page->files.GetCurSel(), s);
    EXPECT_STREQ(s.c_str(), "STONE.bmp.png");
}

TEST_F(TexturePage, FolderCommandsAndRecords)
{
    file("x.bmp", "8x8", "Other\\");
    std::string offered;
    page->chooseFolder = [&](const std::string& f, std::string& path) {
        offered = f;
        // The chooser answers with a path inside the wanted folder, and the page must keep only
        // the part up to the last backslash.
        path = folder + "Other\\　";
        return true;
    };
    page->SendMessage(WM_COMMAND, TvkColorTexture::CmdChooseFolder, 0);
    EXPECT_EQ(offered, folder + "Texture\\");
    EXPECT_EQ(page->GetFolder(), folder + "Other\\");
    EXPECT_EQ(listed(), std::vector<std::string>{"x.bmp"});
    page->chooseFolder = [](const std::string&, std::string&) { return false; };
    page->SendMessage(WM_COMMAND, TvkColorTexture::CmdChooseFolder, 0);
    EXPECT_EQ(page->GetFolder(), folder + "Other\\") << "cancel changes nothing";

    // An empty folder and one of 300 characters, longer than the 260 of a Windows path buffer, are
    // both refused and leave the old folder in place.
    page->SetFolder("");
    EXPECT_EQ(page->GetFolder(), folder + "Other\\");
    page->SetFolder(std::string(300, 'a'));
    EXPECT_EQ(page->GetFolder(), folder + "Other\\");
    char buffer[260];
    // The returned length includes the closing zero, hence the + 1.
    EXPECT_EQ(page->GetFolder(buffer, 260), int(page->GetFolder().size()) + 1);
    EXPECT_STREQ(buffer, page->GetFolder().c_str());

    // Destroying the box stores the folder, exactly once. TearDown resets the box again, which
    // does nothing on an empty pointer.
    box.reset();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], folder + "Other\\");
}

TEST_F(TexturePage, LabelIsTheLastComponentOfDoubleByteFolders)
{
    // 0x95 0x5C is one character; its trail byte is no separator.
    page->SetFolder("C:\\tex\\\x95\x5C\\");
    // The label is brought up to date by filling the list. The folder need not exist, since
    // listFolder then just finds no files.
    page->FillFileList();
    EXPECT_EQ(label(), "\x95\x5C");
    // The literal is split before the b because a hex escape takes in every hex digit that
    // follows. Cutting the path at the trail byte would leave only "b" as the label.
    page->SetFolder("C:\\a\x95\x5C" "b\\");
    page->FillFileList();
    EXPECT_EQ(label(), "a\x95\x5C" "b");
}

TEST_F(TexturePage, RegisterAddsACopyOfTheImage)
{
    const size_t before = box->swatches.grid.entries.size();
    // No image has been chosen yet, so the click must not add an empty entry.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(TvkColorTexture::IdRegister, BN_CLICKED),
                      LPARAM(page->registerButton.m_hWnd));
    EXPECT_EQ(box->swatches.grid.entries.size(), before) << "nothing without an image";
    file("a.png", "20x10");
    page->FillFileList();
    choose("a.png");
    page->SendMessage(WM_COMMAND, MAKEWPARAM(TvkColorTexture::IdRegister, BN_CLICKED),
                      LPARAM(page->registerButton.m_hWnd));
    ASSERT_EQ(box->swatches.grid.entries.size(), before + 1);
    const auto* tex = dynamic_cast<const tvcolor::CColorTexture*>(box->swatches.grid.entries.back().get());
    ASSERT_NE(tex, nullptr);
    ASSERT_NE(tex->image, nullptr);
    // The entry holds an image of its own, so choosing another file later cannot change or free
    // the one in the swatches.
    EXPECT_NE(tex->image, page->CurrentImage());
    EXPECT_EQ(tex->image->width, 20);
}

TEST_F(TexturePage, PaletteResetAndDisplayChangeReachThePage)
{
    file("a.png", "30x20", "Other\\");
    page->SetFolder(folder + "Other\\");
    page->FillFileList();
    choose("a.png");
    ASSERT_NE(page->preview.Picture(), nullptr);
    // Empties the preview by hand, so that only DisplayChanged can bring the picture back.
    page->preview.SetBitmap(nullptr);
    box->DisplayChanged();
    EXPECT_NE(page->preview.Picture(), nullptr) << "the preview is made again from the current image";
    box->ResetPages();
    EXPECT_EQ(page->GetFolder(), folder + "Texture\\");
    // The reset changes the folder but keeps the image, although a.png is not in the Texture
    // folder.
    EXPECT_NE(page->CurrentImage(), nullptr);
}

TEST(TextureFilter, LabelsArePaddedAndFieldsEnded)
{
    const std::string f = TvkColorTexture::ImageFilter();
    std::vector<std::string> fields;
    size_t start = 0;
    // Each bar ends a field, so "a|b||" gives "a", "b" and an empty one. Text after the last bar
    // would not be collected.
    for (size_t bar = f.find('|'); bar != std::string::npos; bar = f.find('|', start)) {
        fields.push_back(f.substr(start, bar - start));
        start = bar + 1;
    }
    // Eleven pairs of label and pattern, one for all images and ten for the single types, make 22
    // fields; the extra bar adds an empty one.
    ASSERT_EQ(fields.size(), 23u);
    EXPECT_TRUE(fields.back().empty()) << "one more bar ends it";
    EXPECT_EQ(fields[1], "*.qvf;*.bmp;*.gif;*.jpg;*.pcd;*.pcx;*.png;*.psd;*.tga;*.tif");
    // Labels sit at the even places. The loop skips the all-images label at 0 and stops before the
    // empty field at 22, so it checks 2 to 20.
    for (size_t i = 2; i + 1 < fields.size(); i += 2)
        EXPECT_EQ(fields[i].size(), 37u) << fields[i];
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // label begins and ignores the padding.
    EXPECT_EQ(fields[2].rfind("QVF Brimlow Image Format", 0), 0u);
    EXPECT_EQ(fields[21], "*.tif");
}

} // namespace texture_page_win_test
