/*
 * Menu commands become numbered steps that run on the layer shown in the list. OnMaskCommand
 * translates the command id, RunStep builds a fresh ChannelTarget and runs the operation, and the
 * list then takes over any new selection. GreyMenu builds the same kind of target, so the menu
 * reflects the state at the moment it opens. The held mask belongs to the page and is lent to each
 * target by pointer.
 */
#include "ui/books/channels/TvkEleChannel.h"

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "framework/App.h"
#include "framework/Globals.h"
#include "ui/books/box/BookPageFrame.h"
#include "ui/books/layers/BookSteps.h"
#include "ui/controls/PaletteHandlers.h"

namespace mask = tv::books::channels;

FW_MESSAGES(TvkEleChannel)
{
    return {
        fw::command(kMenuButtonId, &TvkEleChannel::OnMenuButton),
        fw::command_range(34917, 34918, &TvkEleChannel::OnMaskCommand),
        fw::command_range(34952, 34954, &TvkEleChannel::OnMaskCommand),
    };
}

namespace {

// The ids do not run in step order: 34918 is the last step, 1204, although it follows 34917, step
// 1200. An answer of 0 makes OnMaskCommand run and record nothing.
int ChannelStepOfCommand(UINT id)
{
    switch (id) {
    case 34917: return 1200;
    case 34952: return 1201;
    case 34953: return 1202;
    case 34954: return 1203;
    case 34918: return 1204;
    default: return 0;
    }
}

}   // namespace

TvkEleChannel::TvkEleChannel()
    : CBookListPage(Frame{kTemplateId, kMenuButtonId, kScrollBarId, 109, tv::books::kChannelBookKind, 1200, 1204,
                          "ﾁｬﾈﾙ･表示ﾏｽｸﾌﾞｯｸ"},
                    list)
{
}

std::function<void(UINT, HMENU)>& TvkEleChannel::MenuTrackHook()
{
    static std::function<void(UINT, HMENU)> hook;
    return hook;
}

bool TvkEleChannel::MakeTarget(mask::ChannelTarget& t)
{
    TvkPinsel* engine = FreeEngine();
    if (!engine)
        return false;
    DocImage* doc = list.document;
    QV::FBitmap* group = doc->currentGroup;
    const int i = list.layerIndex;
    t.image = doc;
    t.engine = engine;
    t.node = group && i >= 0 && i < group->count() ? (*group)[i] : nullptr;
    // The document may be pointed at another layer than the one shown. Its channel number would
    // then mean nothing here, so row 0 is taken, and copy and cut refuse to run.
    t.selectedRow = doc->activeLayer == i ? doc->activeChannel : 0;
    t.held = &held;
    // This only stores the question; the box appears when DeleteMask calls it. Any answer other
    // than Yes or No cancels.
    t.askDelete = [] {
        switch (AfxMessageBox(501, MB_YESNOCANCEL)) {
        case IDYES: return mask::MaskDeleteChoice::Apply;
        case IDNO: return mask::MaskDeleteChoice::Discard;
        default: return mask::MaskDeleteChoice::Cancel;
        }
    };
    return true;
}

int TvkEleChannel::RunStep(int step)
{
    mask::ChannelTarget t;
    if (!MakeTarget(t))
        return mask::kNotDone;
    const int before = t.selectedRow;
    const int r = mask::RunChannelStep(step, t);
    // Adding a mask from row 0 comes back with row 4, so the list selects the new mask. Deleting
    // it from row 4 comes back with 0, which selects the composite.
    if (r == mask::kDone && t.selectedRow != before)
        list.SelectChannel(t.selectedRow);
    if (list.m_hWnd)
        list.Invalidate(false);
    UpdateScroll();
    return r;
}

void TvkEleChannel::OnMaskCommand(UINT id)
{
    if (const int step = ChannelStepOfCommand(id))
        tv::books::RecordIfDone(id, RunStep(step));
    PaletteOnLButtonUp(this);
}

void TvkEleChannel::GreyMenu(HMENU menu, bool listMenu)
{
    mask::ChannelTarget t;
    const bool ok = MakeTarget(t);
    const int rows = ok ? mask::ChannelRowCount(t.node) : 0;
    const bool onMask = rows == 5 && t.selectedRow == mask::kMaskRow;
    // Without a usable target the row count is 0: the list's menu then still offers add, while the
    // button's menu greys it. RunStep refuses the command in that case.
    const bool add = listMenu ? rows != 5 : rows == 4;
    const bool paste = rows == 4 && held.node();
    const struct {
        UINT id;
        // Delete is offered only on the mask row, though DeleteMask itself checks just that the
        // mask exists.
        bool on;
    } items[] = {{34917, add}, {34952, onMask}, {34953, onMask}, {34954, paste}, {34918, onMask}};
    for (const auto& i : items)
        ::EnableMenuItem(menu, i.id, MF_BYCOMMAND | (i.on ? MF_ENABLED : MF_GRAYED));
}

void TvkEleChannel::TrackMenu(UINT menuId, const POINT& at, bool listMenu)
{
    tv::books::TrackBookMenu(
        *this, menuId, &at, [this, listMenu](HMENU sub) { GreyMenu(sub, listMenu); }, MenuTrackHook());
}

void TvkEleChannel::OnMenuButton()
{
    tv::books::OnBookMenuButton(*this, menuButton, [this](POINT at) { TrackMenu(kButtonMenu, at, false); });
}
