// Closing asks to save only a changed document, and names it by its name:
// a trim that found no margins changed nothing; an untitled document is
// "名称未設定1", not its window's title with the layer and the zoom.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <string>

namespace save_question_test {

class SaveQuestion : public shell_test::StartedProgram {};

// 余白を削除 on pictures whose layers cover the whole canvas: an opaque
// picture, and a transparent one with marks in two opposite corners.
TEST_F(SaveQuestion, TrimmingAPictureWithoutMarginsChangesNothing)
{
    struct Case {
        const char* what;
        int background;   // 0 white, 2 transparent
    };
    const Case cases[] = {{"opaque", 0}, {"marks in the corners", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t block[8] = {40, 30, 0, 0, 72, 0, 0, c.background};
        ASSERT_EQ(app->NewDocument(false, true, block, sizeof block), 1);
        CTarvDoc* doc = getActiveDoc();
        ASSERT_NE(doc, nullptr);
        if (c.background == 2) {
            QV::FBitmap* layer = doc->image.activeLayerNode();
            const QV::ChannelValues opaque(QV::ChannelValues::OneValue{}, 0xFFFF);
            layer->mask->setValuesAt(QV::Point(0, 0), opaque, false);
            layer->mask->setValuesAt(QV::Point(39, 29), opaque, false);
        }
        doc->SetModifiedFlag(false);
        command(ID_DOC_TRIM);
        EXPECT_EQ(doc->image.root->width, 40);
        EXPECT_EQ(doc->image.root->height, 30);
        EXPECT_TRUE(doc->image.undo.empty());
        EXPECT_FALSE(doc->IsModified());
        // Closing asks nothing (a question would be answered No).
        fw::test::ScriptAnswers({IDNO});
        doc->OnFileCloseDoc();
        EXPECT_TRUE(fw::test::Boxes().empty());
        EXPECT_EQ(app->GetOpenDocumentCount(), 0);
        fw::test::Reset();
    }
}

TEST_F(SaveQuestion, AnUntitledDocumentIsAskedAboutByItsName)
{
    CTarvView* view = program_start::newDocumentView(app, 64, 48);
    ASSERT_NE(view, nullptr);
    CTarvDoc* doc = view->GetDocument();
    // The window's title says more than the name.
    ASSERT_NE(std::string(doc->GetTitle().c_str()), "名称未設定1");
    doc->SetModifiedFlag(true);
    fw::test::ScriptAnswers({IDCANCEL});
    doc->OnFileCloseDoc();
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "名称未設定1 への変更を保存しますか?");
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
}

} // namespace save_question_test
