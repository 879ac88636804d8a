// A document read again from its file (File > Revert) works as one just
// opened: the path tools make their paths and the path and select-all
// commands are offered; the brush, a selection and a filter work on it.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/Basis.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/ImmediateFilter.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <string>

namespace revert_test {

using shell_test::pump;

// The kinds of file a document is read again from.
const char* const kFiles[] = {"photo.jpg", "picture.png", "native.qvf"};

class Reverted : public shell_test::StartedWithFolder, public ::testing::WithParamInterface<const char*> {
protected:
    Reverted() : StartedWithFolder("tarv_revert") {}
    void Started() override
    {
        doc = openSaved(GetParam());
        ASSERT_NE(doc, nullptr);
        view = getActiveView();
        ASSERT_NE(view, nullptr);
        shell_test::settleAtFullSize(view);
        // Ctrl+R, then Yes to the question.
        fw::test::ScriptAnswers({IDYES});
        command(ID_FILE_REVERT);
        pump(20);
        ASSERT_EQ(fw::test::Boxes().size(), 1u);
        ASSERT_EQ(Image().undo.undoableCount(), 1) << "the revert is one undo step";
        ASSERT_FALSE(doc->IsModified());
    }

    DocImage& Image() { return doc->image; }
    int PathElements()
    {
        auto* paths = dynamic_cast<QV::FStroke::Basis*>(Image().root->activePath);
        return paths ? paths->elementCount() : -1;
    }
    void Tool(int id)
    {
        ASSERT_TRUE(main->cmdPanel.SelectTool(id, true)) << id;
        pump(20);
    }
    void Drag(int x0, int y0, int x1, int y1) { shell_test::dragThrough(view, {{x0, y0}, {x1, y1}}); }
    void Click(int x, int y, bool twice = false) { shell_test::clickAt(view, x, y, twice); }
    uint16_t RedAt(int x, int y)
    {
        QV::ChannelValues v;
        (*Image().layerGroup())[0]->valuesAt(QV::Point(x, y), v);
        return *v.at(0);
    }

    CTarvDoc* doc = nullptr;
    CTarvView* view = nullptr;
};

TEST_P(Reverted, ThePathToolsMakeTheirPathsAndThePathCommandsAreOffered)
{
    // The path rectangle: twelve points and four units, one undo step.
    Tool(CTarvCmdPanel::ToolPathRect);
    Drag(100, 100, 200, 160);
    EXPECT_EQ(PathElements(), 16);
    EXPECT_EQ(Image().undo.undoableCount(), 2);
    // The path pen's three corners, the last one double-clicked.
    Tool(CTarvCmdPanel::ToolPathPen);
    Click(30, 30);
    Click(120, 30);
    Click(120, 120, true);
    EXPECT_GT(PathElements(), 16);
    for (UINT id : {UINT(ID_SELECT_ALL), UINT(ID_PATH_TO_SELECTION), UINT(ID_PATH_FILL), UINT(ID_PATH_TRACE)})
        EXPECT_TRUE(Enabled(id)) << id;
    // ﾊﾟｽを選択範囲にする makes a selection of the paths.
    ASSERT_FALSE(main->engine.hasSelection());
    command(ID_PATH_TO_SELECTION);
    pump(20);
    EXPECT_TRUE(main->engine.hasSelection());
    // すべてを選択 with another tool selects the whole picture.
    Tool(CTarvCmdPanel::ToolSelectRect);
    EXPECT_TRUE(Enabled(ID_SELECT_ALL));
    command(ID_SELECT_ALL);
    pump(20);
    EXPECT_TRUE(main->engine.hasSelection());
}

TEST_P(Reverted, ABrushStrokeASelectionAndAFilterWork)
{
    ASSERT_GT(RedAt(150, 100), 0xF000);
    const int steps = Image().undo.undoableCount();
    main->cmdPanel.SetColor(QV::Color16{0, 0, 0, 0xFFFF});
    Tool(CTarvCmdPanel::ToolBrush);
    Drag(100, 100, 200, 100);
    EXPECT_LT(RedAt(150, 100), 0x4000);
    EXPECT_EQ(Image().undo.undoableCount(), steps + 1);
    // A selection, then the inversion (階調の反転) inside it only.
    Tool(CTarvCmdPanel::ToolSelectRect);
    Drag(20, 20, 60, 60);
    ASSERT_TRUE(main->engine.hasSelection());
    const int selected = Image().undo.undoableCount();
    FilterCommandRegistry::instance().clear();
    registerInvertCommand();
    command(34065);
    EXPECT_TRUE(fw::test::Pump([this] { return !doc->busy; }, 60000)) << "the filter did not end";
    FilterCommandRegistry::instance().clear();
    pump(20);
    EXPECT_LT(RedAt(40, 40), 0x1000);
    EXPECT_GT(RedAt(100, 40), 0xF000);
    EXPECT_LT(RedAt(150, 100), 0x4000);
    EXPECT_EQ(Image().undo.undoableCount(), selected + 1);
}

INSTANTIATE_TEST_SUITE_P(Files, Reverted, ::testing::ValuesIn(kFiles), [](const ::testing::TestParamInfo<const char*>& i) {
    std::string name = i.param;
    return name.substr(name.find('.') + 1);
});

} // namespace revert_test
