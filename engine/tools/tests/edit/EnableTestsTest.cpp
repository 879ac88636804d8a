// The command enable tests as one table over document, clipboard and path
// states.
#include <functional>

#include "EditFixtures.h"
#include "engine/geometry/path/Basis.h"
#include "engine/tools/CmdPath.h"

namespace QV::tooltest {
namespace {

// Puts each document, clipboard and path state of a table to the engine's enable tests and
// compares the answers as one string of 0 and 1. A row starts from a new document, a new path set
// and an empty system clipboard, then runs its setup and compares answers() with the expected
// string. The path set and the tool belong to the fixture while the engine holds plain pointers to
// them, so both are unhooked after a row and again in TearDown().
class EnableTest : public EditTest {
protected:
    void TearDown() override
    {
        // The tool and the path set are members of this class and are destroyed before the base
        // class's engine, so the engine must let go of them first.
        engine->setTool(nullptr);
        engine->drafter->basis = nullptr;
        EditTest::TearDown();
    }
    void usePathTool()
    {
        // Lends the path set to the drafter; the fixture's unique_ptr still owns it.
        engine->drafter->basis = basis.get();
        engine->setTool(&pathTool);
    }
    // A rectangle path, left selected.
    void drawPath()
    {
        usePathTool();
        engine->pressMoveRelease(pt(10, 10), pt(40, 30));
    }
    std::string answers()
    {
        // The order here is the order of the digits in Row::want. A new question in the middle
        // shifts the digits after it in every row.
        const bool a[] = {engine->canTransform(),
                          engine->hasSelection(),
                          engine->canSelectAll(),
                          engine->hasSelectionOrPath(),
                          engine->canFloatSelection(),
                          engine->canFloatSelectionAllLayers(),
                          engine->hasFloat(),
                          engine->canSelectionFromFloat(),
                          engine->canClearCore(),
                          engine->canClear(),
                          engine->canCut(),
                          engine->canCopy(),
                          engine->canDuplicate(),
                          engine->canPaste(true),
                          engine->canPaste(false)};
        std::string s;
        for (bool b : a)
            s.push_back(b ? '1' : '0');
        return s;
    }

    // Held by pointer so that each row can start with a new, empty path set.
    std::unique_ptr<FStroke::Basis> basis = std::make_unique<FStroke::Basis>();
    Pinsel::CmdPathRect pathTool;
};

struct Row {
    const char* name;
    std::function<void()> setup;
    // transform, selection, select all, selection or path, float selection,
    // float all layers, float, from float, clear core, clear, cut, copy,
    // duplicate, paste into target, paste to new layer.
    const char* want;
};

TEST_F(EnableTest, EveryTestOverTheStates)
{
    // Compare rows digit by digit. From "selection" to "one float", digits 5 and 6 (float the
    // selection) turn off, 7 and 8 (has a float, selection from it) turn on, and 13 (duplicate)
    // turns off.
    const Row rows[] = {
        {"nothing", []  {}, "001000000000000"},
        {"selection", [this] { selectRect(10, 20, 49, 39); }, "111111001111100"},
        {"empty selection channel", [this] { emptySelection(); }, "001000000000000"},
        {"one float", [this] { addFloat(30, 40, 12, 9); }, "111100111111000"},
        {"skewered float",
         [this] {
             // With a second float, digits 11 and 12, cut and copy, turn to 0, while both clear
             // tests still answer yes.
             addFloat(30, 40, 12, 9);
             addFloat(50, 40, 12, 9);
         },
         "111100111100000"},
        {"hidden target",
         [this] {
             // Hiding the layer leaves the first six digits of a plain selection and turns off
             // clear, cut, copy and duplicate.
             selectRect(10, 20, 49, 39);
             layer->visible = 0;
         },
         "111111000000000"},
        {"non-editable target",
         [this] {
             // Unlike a hidden layer, this one also loses digits 1 and 5, transform and float
             // selection. A group as target gives the same string.
             selectRect(10, 20, 49, 39);
             layer->editable = 0;
         },
         "011101000000000"},
        {"group target",
         [this] {
             selectRect(10, 20, 49, 39);
             engine->target = data;
         },
         "011101000000000"},
        {"engine clipboard",
         [this] { engine->clipboard.add(FBitmapRGB::create(4, 4, false, false, 8)); },
         "001000000000011"},
        {"engine clipboard, hidden target",
         [this] {
             // The two paste tests part here: pasting into a hidden target is refused, pasting to
             // a new layer is not.
             engine->clipboard.add(FBitmapRGB::create(4, 4, false, false, 8));
             layer->visible = 0;
         },
         "001000000000001"},
        {"system clipboard bitmap",
         [this] { clip.systemImage = FBitmapRGB::create(4, 4, false, false, 8); },
         "001000000000011"},
        {"path tool, empty path set", [this] { usePathTool(); }, "000000000000000"},
        {"path tool, empty set, pixels selected",
         [this] {
             // With a path tool and no path, select all and "selection or path" answer no although
             // pixels are selected; transform and both float tests still go by the pixels.
             selectRect(10, 20, 49, 39);
             usePathTool();
         },
         "110011000000000"},
        {"path tool, a selected path", [this] { drawPath(); }, "001100001111100"},
        {"path tool, a path not selected",
         [this] {
             // Losing the path's selection turns off copy and duplicate, digits 12 and 13, but not
             // cut or clear.
             drawPath();
             engine->drafter->selectNone(nullptr, false);
         },
         "001100001110000"},
        {"path tool, path clipboard",
         [this] {
             drawPath();
             engine->drafter->editCopy();
         },
         "001100001111111"},
    };
    for (const Row& r : rows) {
        // The old engine and its records go before the old path set.
        remake();
        basis = std::make_unique<FStroke::Basis>();
        // The host outlives the rows, so an image left in it would turn on the paste digits of the
        // next row.
        delete clip.systemImage;
        clip.systemImage = nullptr;
        r.setup();
        EXPECT_EQ(answers(), r.want) << r.name;
        engine->setTool(nullptr);
        engine->drafter->basis = nullptr;
    }
}

TEST_F(EnableTest, WithoutATargetOrRootEveryTestAnswersFalse)
{
    // The document itself still exists; a null target alone is enough for hasRoot() to answer
    // false.
    engine->target = nullptr;
    EXPECT_FALSE(engine->hasRoot());
    EXPECT_EQ(answers(), "000000000000000");
}

} // namespace
} // namespace QV::tooltest
