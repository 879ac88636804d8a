// Save a copy through the program's menu: the copy is written and the
// document stays as it was, changed or not, under its own name.
#include "app/shell/CBmpFileSaveIo.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/tests/ShellFixtures.h"
#include "app/shell/tests/StartedProgram.h"
#include "imagelib/win/DefaultPages.h"
#include "imagelib/win/tests/WinTestKit.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace save_copy_test {

class SaveCopy : public shell_test::StartedWithFolder {
protected:
    SaveCopy() : StartedWithFolder("tarv_save_copy") {}
};

// The save dialog answered: the type of `ext`, the name, OK.
std::function<void(QVFileDialog&, HWND)> answerSave(const char* ext, std::string name)
{
    return [=](QVFileDialog& d, HWND sys) {
        wintest::pump(sys);
        wintest::selectType(sys, wintest::entryOf(d.list(), ext));
        d.setNameText(name.c_str());
        wintest::click(sys, IDOK);
    };
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file dialog's question whether to replace the chosen file, answered
// yes from a timer that runs in the question's own loop.
HWND gAsking = nullptr;

BOOL CALLBACK answerYes(HWND w, LPARAM)
{
    char cls[16] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    if (w != gAsking && ::IsWindowVisible(w) && std::string(cls) == "#32770" && ::GetWindow(w, GW_OWNER) == gAsking) {
        ::PostMessageA(w, WM_COMMAND, IDYES, 0);
        return FALSE;
    }
    return TRUE;
}

void CALLBACK lookForTheQuestion(HWND, UINT, UINT_PTR, DWORD)
{
    ::EnumThreadWindows(::GetCurrentThreadId(), answerYes, 0);
}

std::function<void(QVFileDialog&, HWND)> answerReplacing(const char* ext, std::string name)
{
    return [=](QVFileDialog& d, HWND sys) {
        wintest::pump(sys);
        wintest::selectType(sys, wintest::entryOf(d.list(), ext));
        d.setNameText(name.c_str());
        gAsking = sys;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, lookForTheQuestion);
        wintest::click(sys, IDOK);
        ::KillTimer(nullptr, timer);
        gAsking = nullptr;
    };
}

TEST_F(SaveCopy, TheDocumentKeepsItsStateAndName)
{
    struct Case {
        const char* what;
        const char* own;    // the document's file
        const char* copy;   // the copy's name and type
        const char* type;
        bool changed;
        bool savedFirst;   // File > Save after the change
    };
    const Case cases[] = {
        {"unchanged, as PNG", "a.qvf", "a copy.png", "png", false, false},
        {"unchanged, native", "b.qvf", "b copy.qvf", "qvf", false, false},
        {"changed, as JPEG", "c.qvf", "c copy.jpg", "jpg", true, false},
        {"changed, native", "d.qvf", "d copy.qvf", "qvf", true, false},
        {"an opened PNG, unchanged", "e.png", "e copy.qvf", "qvf", false, false},
        {"changed and saved, as JPEG", "f.qvf", "f copy.jpg", "jpg", true, true},
        {"an opened PNG, changed and saved", "g.png", "g copy.qvf", "qvf", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fw::test::Reset();
        const std::string own = dir + c.own;
        {
            CTarvDoc made;
            ASSERT_TRUE(made.OnNewDocument());
            ASSERT_TRUE(made.OnSaveDocument(own.c_str()));
        }
        auto* doc = dynamic_cast<CTarvDoc*>(app->OpenDocumentFile(own.c_str()));
        ASSERT_NE(doc, nullptr);
        shell_test::pump(50);
        ASSERT_FALSE(doc->IsModified());
        if (c.changed)
            doc->SetModifiedFlag(true);
        if (c.savedFirst) {
            command(fw::ID_FILE_SAVE);
            ASSERT_FALSE(doc->IsModified());
        }
        const bool changed = c.changed && !c.savedFirst;
        const std::string title = doc->GetTitle().str();
        {
            wintest::DialogHook hook(answerSave(c.type, c.copy));
            command(ID_FILE_SAVE_COPY);
        }
        shell_test::pump(50);
        EXPECT_NE(::GetFileAttributesA((dir + c.copy).c_str()), INVALID_FILE_ATTRIBUTES) << "no copy";
        EXPECT_EQ(doc->IsModified(), changed);
        EXPECT_EQ(doc->GetPathName().str(), own);
        EXPECT_EQ(doc->GetTitle().str(), title);
        // Closing asks only about a document that was changed.
        fw::test::ScriptAnswers({IDNO});
        command(fw::ID_FILE_CLOSE);
        EXPECT_EQ(fw::test::Boxes().size(), changed ? 1u : 0u);
        ASSERT_EQ(app->GetOpenDocumentCount(), 0);
    }
}

// A copy saved over the document's own file: the file holds the document
// as it is, and the document, changed, stays whole and usable.
TEST_F(SaveCopy, OverItsOwnFile)
{
    struct Case {
        const char* what;
        const char* own;
        const char* type;
    };
    const Case cases[] = {
        {"native", "h.qvf", "qvf"},
        {"an opened PNG", "i.png", "png"},
    };
    const uint16_t grey = 0x8080;
    auto valueAt = [](CTarvDoc* doc, int x, int y) {
        uint16_t v[64] = {};
        doc->image.activeLayerNode()->getPixel(QV::Point(x, y), v);
        return v[0];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fw::test::Reset();
        const std::string own = dir + c.own;
        CTarvDoc* doc = openSaved(c.own);
        ASSERT_NE(doc, nullptr);
        shell_test::pump(50);
        QV::FBitmap* layer = doc->image.activeLayerNode();
        ASSERT_NE(layer, nullptr);
        const int w = layer->width, h = layer->height;
        layer->fill(QV::ChannelValues(QV::Color16{grey, grey, grey, 0xFFFF}), true);
        doc->SetModifiedFlag(true);
        const std::string before = bytesOf(own);
        {
            wintest::DialogHook hook(answerReplacing(c.type, c.own));
            command(ID_FILE_SAVE_COPY);
        }
        shell_test::pump(50);
        EXPECT_NE(bytesOf(own), before) << "the file was not written";
        for (const auto& b : fw::test::Boxes())
            ADD_FAILURE() << "a message: " << b.text;
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->GetPathName().str(), own);
        // The document reads back whole, and takes a new change.
        ASSERT_EQ(doc->image.activeLayerNode()->width, w);
        for (int y = 0; y < h; y += 7)
            for (int x = 0; x < w; x += 7)
                ASSERT_EQ(valueAt(doc, x, y), grey) << x << "," << y;
        doc->image.activeLayerNode()->fill(QV::ChannelValues(QV::Color16{0, 0, 0, 0xFFFF}), true);
        EXPECT_EQ(valueAt(doc, w - 1, h - 1), 0);
        fw::test::ScriptAnswers({IDNO});
        command(fw::ID_FILE_CLOSE);
        ASSERT_EQ(app->GetOpenDocumentCount(), 0);
        // The file is the copy: the document as it was when it was saved.
        auto* again = dynamic_cast<CTarvDoc*>(app->OpenDocumentFile(own.c_str()));
        ASSERT_NE(again, nullptr);
        ASSERT_EQ(again->image.activeLayerNode()->width, w);
        ASSERT_EQ(again->image.activeLayerNode()->height, h);
        for (int y = 0; y < h; y += 7)
            for (int x = 0; x < w; x += 7)
                ASSERT_EQ(valueAt(again, x, y), grey) << x << "," << y;
        command(fw::ID_FILE_CLOSE);
        ASSERT_EQ(app->GetOpenDocumentCount(), 0);
    }
}

} // namespace save_copy_test
