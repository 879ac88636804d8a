// Colour balance and brightness-contrast in the started program: from the
// menu with their dialogs, one undo record, Ctrl+G, the recorded step, the
// same pixels as the engine run at once, and Cancel leaving the layer.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "document/DocImage.h"
#include "app/shell/TarvView.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterIds.h"
#include "filters/runner/ImmediateFilter.h"
#include "app/shell/testing/FilterProgramTest.h"
#include "framework/TestSeams.h"
#include "ui/color/adjust/ColorAdjustCommands.h"
#include "app/shell/tests/color/ColourSquare.h"
#include "TarvResource.h"

namespace color_adjust_commands_test {

using Pixels = std::vector<uint16_t>;

HMENU popupOf(HMENU menu, UINT id, int& index)
{
    const int n = ::GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i)
        if (HMENU sub = ::GetSubMenu(menu, i))
            if (::GetMenuState(sub, id, MF_BYCOMMAND) != UINT(-1)) {
                if (HMENU deeper = popupOf(sub, id, index))
                    return deeper;
                index = i;
                return sub;
            }
    return nullptr;
}

class ColorAdjustCommands : public filter_test::FilterProgramTest {
protected:
    void prepareDocument() override
    {
        colour_square::paint(Layer());
        host.recording = true;
    }
    void registerCommands() override { registerColorAdjustCommands(); }
    void resetRecords() override
    {
        CFilterColorBalance::resetForTest();
        CFilterContrast::resetForTest();
    }
    Pixels Read() { return colour_square::read(Layer()); }
    // The colour balance dialog opens with its triples at 0 and keeps one per
    // range: the record's triple is given to it as the layer editor does.
    static QV::FilterColorBalanceParam& wanted()
    {
        static QV::FilterColorBalanceParam r;
        return r;
    }
    static void GiveTriple(CDialog* d)
    {
        auto* balance = dynamic_cast<FilterColorBalanceDlg*>(d);
        if (!balance)
            return;
        const QV::FilterColorBalanceParam r = wanted();
        CFilterColorBalance::current().range = r.range;
        int nine[9] = {};
        if (r.range >= 0 && r.range <= 2) {
            nine[3 * r.range] = r.cyanRed;
            nine[3 * r.range + 1] = r.magentaGreen;
            nine[3 * r.range + 2] = r.yellowBlue;
        }
        balance->SetRangeValues(nine);
        balance->UpdateControls();
    }
    void Command(int id, int button = IDOK)
    {
        // Ctrl+G shows the dialog again as the menu does.
        fw::test::OnNextDialog([button](CDialog* d) {
            GiveTriple(d);
            ::PostMessageA(d->m_hWnd, WM_COMMAND, button, 0);
        });
        view->OnFilterCommand(static_cast<UINT>(id));
        FinishBackground();
    }
    template <class Cmd>
    void Load(const typename Cmd::Record& r)
    {
        std::vector<uint8_t> block(sizeof r);
        QV::encodeRecord(r, block.data());
        Cmd cmd;
        ASSERT_TRUE(static_cast<CFilterBase&>(cmd).SetParam(block.data(), int(block.size())));
    }

    // From the menu with OK: one record, the step with its block, undo and
    // redo, Ctrl+G, the engine run at once gives the same pixels.
    template <class Cmd, class Traits>
    void check(const typename Traits::Record& r)
    {
        SCOPED_TRACE(Traits::kCommandId);
        Load<Cmd>(r);
        if constexpr (std::is_same_v<Cmd, CFilterColorBalance>)
            wanted() = r;
        steps.clear();
        const Pixels before = Read();
        const int records = Image().undo.undoableCount();
        Command(Traits::kCommandId);
        const Pixels after = Read();
        EXPECT_EQ(Image().undo.undoableCount(), records + 1);
        EXPECT_NE(after, before);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].kind, Traits::kMacroKind);
        std::vector<uint8_t> block(sizeof r);
        QV::encodeRecord(r, block.data());
        EXPECT_EQ(steps[0].block, block);
        EXPECT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(Read(), before);
        Command(kFilterRerunId);
        EXPECT_EQ(Read(), after);
        EXPECT_EQ(view->DoUndo(), 1);
        ASSERT_TRUE(runFilterNow(view, Traits::kCommandId, Traits::engineFor(r), Traits::kMacroKind));
        EXPECT_EQ(Read(), after);
        EXPECT_EQ(view->DoUndo(), 1);
        // Cancel leaves the layer as it was and adds no record.
        Command(Traits::kCommandId, IDCANCEL);
        EXPECT_EQ(Read(), before);
        EXPECT_EQ(Image().undo.undoableCount(), records);
    }
};

TEST_F(ColorAdjustCommands, ColourBalanceAndContrastFromTheMenu)
{
    check<CFilterColorBalance, ColorBalanceCommandTraits>({QV::FilterColorBalanceParam::kTag, 0, 60, -30, 20});
    check<CFilterColorBalance, ColorBalanceCommandTraits>({QV::FilterColorBalanceParam::kTag, 2, -100, 0, 100});
    // Values the dialog's per cent shows exactly.
    check<CFilterContrast, ContrastCommandTraits>({QV::FilterContrastParam::kTag, 128, -64});
}

TEST_F(ColorAdjustCommands, AWrongTagOrNoBlockRunsNothing)
{
    const Pixels before = Read();
    CFilterContrast cmd;
    QV::FilterContrastParam wrong{QV::FilterColorBalanceParam::kTag, 100, 100};
    cmd.ApplyParam(&wrong);
    cmd.ApplyParam(nullptr);
    FinishBackground();
    EXPECT_EQ(Read(), before);
}

TEST_F(ColorAdjustCommands, TheMenuEnablesTheRegisteredColourCommands)
{
    HMENU bar = ::GetMenu(main->GetSafeHwnd());
    ASSERT_NE(bar, nullptr);
    auto greyed = [&](int id) {
        int index = 0;
        HMENU popup = popupOf(bar, UINT(id), index);
        EXPECT_NE(popup, nullptr) << id;
        if (!popup)
            return true;
        ::SendMessageA(main->GetSafeHwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(index, 0));
        return (::GetMenuState(popup, UINT(id), MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    for (int id : {34081, 34082, 34083, 34084, 34085, 34086, 34100})
        EXPECT_FALSE(greyed(id)) << id;
}

} // namespace color_adjust_commands_test
