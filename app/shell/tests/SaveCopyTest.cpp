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

} // namespace save_copy_test
