/*
 * Builds the tool box's child controls from a layout table and turns their notifications into tool
 * choices, edit commands and colour changes. Clicks arrive in OnButton and list changes in
 * OnListChanged; both check the chosen button and pass its tool to MakeCurrent, which stores it,
 * tells the panel and records a macro step. Macro replay and ApplyState go through the same
 * handlers. activeSwatch decides which swatch holds the drawing colour, and the panel reports a
 * new colour back through PanelColorChanged.
 */
#include "ui/palettes/TvkToolBox.h"

#include <iterator>
#include <utility>

#include "framework/App.h"
#include "ui/color/choice/CColorChoice.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/ToolBoxLayoutTable.h"

namespace {

// The position is the index into shortcuts_, so 1101 is shortcuts_[0] and 1100 is shortcuts_[6].
// fixed_ and paths_ depend on the order of their tables in the same way.
constexpr int kShortcutIds[8] = {1101, 1102, 1103, 1105, 1106, 1107, 1100, 1104};
constexpr int kFixedIds[3] = {1115, 1122, 1129};
constexpr int kPathIds[9] = {1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149, 1099};
constexpr int kLoupe = 1122;
constexpr int kBlackWhite = 1108;
constexpr int kForeSwatch = 1130, kBackSwatch = 1131, kToneBox = 1132;
// 20 + 208 = 228. A drop-down combo box counts its opened list in the height it is created with,
// so the layout table's height is not used for lists.
constexpr int kListDropHeight = 20 + 13 * 16;

int groupIndexOf(int id)
{
    for (int g = 0; g < toolbox::kGroupCount; ++g)
        if (toolbox::kGroupIds[g] == id)
            return g;
    return -1;
}

int slotIndexOf(int id)
{
    for (int s = 0; s < toolbox::kSlotCount; ++s)
        if (toolbox::kSlotIds[s] == id)
            return s;
    return -1;
}

RECT rectOf(const toolbox::ControlPlace& p, int height)
{
    return RECT{p.x, p.y, p.x + p.width, p.y + height};
}

} // namespace

FW_MESSAGES(TvkToolBox)
{
    return {
        fw::command_range(1093, 1149, &TvkToolBox::OnButton),
        fw::control(CBN_SELCHANGE, 1096, &TvkToolBox::OnSelChangeSelectGroup),
        fw::control(CBN_SELCHANGE, 1097, &TvkToolBox::OnSelChangeShapeGroup),
        fw::control(CBN_SELCHANGE, 1098, &TvkToolBox::OnSelChangePenGroup),
        fw::control_range(CBN_CLOSEUP, 1096, 1098, &TvkToolBox::OnComboCloseUp),
        fw::control(BN_DOUBLECLICKED, kLoupe, &TvkToolBox::OnLoupeDoubleClick),
        fw::on<WM_DESTROY>(&TvkToolBox::OnDestroy),
        fw::tooltip(&TvkToolBox::OnToolTipText),
        fw::on<fw::WM_HELPHITTEST>(&TvkToolBox::OnHelpHitTest),
    };
}

TvkToolBox::TvkToolBox() : CPaletteDialog(kTemplate) {}

// OnDestroy clears registered_, so this acts only when that handler has not run. The earlier
// target is put back only while the box is still the registered one, so a later registration is
// not overwritten.
TvkToolBox::~TvkToolBox()
{
    if (registered_ && macroTarget(toolbox::kStepKind) == this)
        registerMacroTarget(toolbox::kStepKind, previousTarget_);
}

bool TvkToolBox::Create(CWnd* parent)
{
    if (!CPaletteDialog::Create(parent))
        return false;
    ModifyStyle(0, WS_CLIPCHILDREN);
    // Registering after the base Create has succeeded means a failed creation leaves the
    // registration untouched.
    previousTarget_ = registerMacroTarget(toolbox::kStepKind, this);
    registered_ = true;
    return true;
}

// Searches the three id tables, then the slots, and returns the button at the matching index.
// Group ids are not covered and give none_, so a group has to be reached through groups_, as
// ApplyState does.
CToolButton& TvkToolBox::Button(int id)
{
    for (int i = 0; i < 8; ++i)
        if (kShortcutIds[i] == id)
            return shortcuts_[i];
    for (int i = 0; i < 3; ++i)
        if (kFixedIds[i] == id)
            return fixed_[i];
    for (int i = 0; i < 9; ++i)
        if (kPathIds[i] == id)
            return paths_[i];
    if (const int s = slotIndexOf(id); s >= 0)
        return slots_[s];
    return none_;
}

bool TvkToolBox::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    HFONT font = PaletteFont();
    size_t count = 0;
    const toolbox::ControlPlace* places = toolbox::controlPlaces(count);
    const DWORD toolStyle = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_ICON;
    // The background swatch first, so the foreground one lies above it.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < count; ++i) {
            const toolbox::ControlPlace& p = places[i];
            const bool swatchPass = p.kind == toolbox::ControlKind::Swatch;
            // Pass 0 takes the swatch rows and pass 1 all other rows.
            if ((pass == 0) != swatchPass)
                continue;
            const RECT r = rectOf(p, p.height);
            const UINT id = UINT(p.id);
            switch (p.kind) {
            case toolbox::ControlKind::Shortcut:
            case toolbox::ControlKind::Fixed:
            case toolbox::ControlKind::Path:
            case toolbox::ControlKind::Slot: {
                CToolButton& b = Button(p.id);
                // Shortcuts are plain push buttons that keep no check. Tools are radio buttons
                // drawn as push buttons, so the chosen one stays down.
                DWORD style = p.kind == toolbox::ControlKind::Shortcut ? WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_ICON
                                                                       : toolStyle;
                // BS_NOTIFY lets the button report the double click that the message map sends to
                // OnLoupeDoubleClick.
                if (p.id == kLoupe)
                    style |= BS_NOTIFY;
                b.Create("", style, r, this, id);
                b.SetIconId(p.icon);
                break;
            }
            case toolbox::ControlKind::Group: {
                // The index is used unchecked, so a Group row in the layout table needs an id from
                // kGroupIds.
                CToolButton3& g = groups_[groupIndexOf(p.id)];
                g.Create("", toolStyle, r, this, id);
                g.SetIconId(p.icon);
                g.slotParent = this;
                g.assignSlot = [this](int icon, int slot) { AssignSlot(icon, slot); };
                break;
            }
            case toolbox::ControlKind::BlackWhite:
                blackWhite_.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_ICON, r, this, id);
                blackWhite_.CButton::SetIcon(loadProgramIcon(p.icon, 10, 10));
                break;
            case toolbox::ControlKind::Swatch: {
                CSwatchView& v = p.id == kForeSwatch ? static_cast<CSwatchView&>(fore_) : back_;
                // The background row creates both swatches and looks up the foreground's place by
                // id, so the table needs both rows.
                if (p.id == kForeSwatch)
                    continue;   // after the background swatch
                v.Create("", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_NOTIFY, r, this, id);
                v.selectSwatch = [this](int which) { SelectColorSwatch(which); };
                v.chooseColour = [this](int which) { ChooseSwatchColour(which); };
                const toolbox::ControlPlace* f = toolbox::controlPlace(kForeSwatch);
                fore_.Create("", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_NOTIFY, rectOf(*f, f->height), this,
                             UINT(kForeSwatch));
                fore_.selectSwatch = [this](int which) { SelectColorSwatch(which); };
                fore_.chooseColour = [this](int which) { ChooseSwatchColour(which); };
                break;
            }
            case toolbox::ControlKind::Tone:
                tone_.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, r, this, id);
                // tools_ is read when the callback runs, so SetTools may come after the controls
                // are created.
                tone_.setPatternSource = [this](int source) {
                    if (tools_)
                        tools_->SetPatternSource(source);
                };
                break;
            case toolbox::ControlKind::List: {
                // The index is the distance from the first list id, so the list ids must run
                // without gaps and in the order of the groups.
                const int l = p.id - toolbox::kListIds[0];
                CComboBox& c = lists_[l];
                // Without CBS_SORT the items keep the order they are added in, so GetCurSel can
                // serve directly as the index for toolbox::listItem.
                c.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, rectOf(p, kListDropHeight), this, id);
                if (font)
                    c.SetFont(font, false);
                for (int item = 0; item < toolbox::listItemCount(l); ++item)
                    c.AddString(toolbox::listItem(l, item)->text);
                c.SetCurSel(toolbox::listInitialItem(l));
                break;
            }
            case toolbox::ControlKind::Separator: {
                CStatic& line = separators_[p.id == 1091 ? 0 : 1];
                line.Create("", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, r, this, id);
                // The etched style sizes itself on creation; the place is the table's.
                ::SetWindowPos(line.m_hWnd, nullptr, p.x, p.y, p.width, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
                break;
            }
            }
        }
    }
    // Puts the active swatch on top explicitly, so the stacking does not rest on creation order
    // alone.
    RaiseSwatch();
    EnableToolTips(true);
    return true;
}

// currentTool is set even without a panel, while the selection and the macro step need tools_.
void TvkToolBox::MakeCurrent(int tool)
{
    currentTool = tool;
    if (tools_)
        tools_->SelectTool(tool, true);
    RecordToolStep(tool);
}

void TvkToolBox::RecordToolStep(int tool)
{
    if (tools_)
        toolbox::recordToolStep(*tools_, tool);
}

// Shortcuts and the black-and-white button are left out because they hold no check. Buttons
// without a window are skipped, so this can run before the controls exist.
void TvkToolBox::UncheckTools()
{
    // The arrays become pointers in this list and lose their size, hence the count chosen by
    // comparing with fixed_.
    for (CToolButton* set : {fixed_, paths_})
        for (int i = 0; i < (set == fixed_ ? 3 : 9); ++i)
            if (set[i].m_hWnd)
                set[i].SetCheck(0);
    for (CToolButton& s : slots_)
        if (s.m_hWnd)
            s.SetCheck(0);
    for (CToolButton3& g : groups_)
        if (g.m_hWnd)
            g.SetCheck(0);
}

void TvkToolBox::OnButton(UINT id)
{
    const int i = int(id);
    switch (i) {
    case 1101:
        if (host.newDocument)
            host.newDocument();
        return;
    case 1102:
        if (host.openDocument)
            host.openDocument();
        return;
    case 1100:
    case 1103:
    case 1104:
    case 1105:
    case 1106:
    case 1107: {
        // An unset viewReady counts as not ready. Undo, redo, cut, copy, paste and save then stop
        // here; new and open are handled above because they need no view.
        if (!host.viewReady || !host.viewReady())
            return;
        if (i == 1103) {
            if (host.saveDocument)
                host.saveDocument();
            return;
        }
        const UINT command = i == 1100 ? EditUndo : i == 1104 ? EditRedo : i == 1105 ? EditCut
                           : i == 1106 ? EditCopy : EditPaste;
        if (host.viewCommand)
            host.viewCommand(command);
        return;
    }
    case kBlackWhite: OnBlackWhite(); return;
    default: break;
    }
    // A group button uses the item selected in its list, so clicking it and changing the list take
    // the same path.
    if (const int g = groupIndexOf(i); g >= 0) {
        OnListChanged(g);
        return;
    }
    int tool = 0;
    // A slot's tool follows from the icon it shows now, so AssignSlot changes what the next click
    // selects. Fixed and path buttons use their own id as the tool: 1142 selects tool 1142.
    if (const int s = slotIndexOf(i); s >= 0)
        tool = toolbox::toolFromIcon(slots_[s].GetIconId());
    else if (i == 1115 || i == 1122 || i == 1129 || i == 1099 || (i >= 1142 && i <= 1149))
        tool = i;
    if (tool == 0)
        return;
    // The radio behaviour checks the button; the box makes sure no other stays.
    UncheckTools();
    Button(i).SetCheck(1);
    MakeCurrent(tool);
}

void TvkToolBox::OnListChanged(int list)
{
    if (list < 0 || list >= toolbox::kGroupCount || !lists_[list].m_hWnd)
        return;
    const toolbox::ListItem* item = toolbox::listItem(list, lists_[list].GetCurSel());
    // A selection without an item leaves the icon, the checks and the current tool as they were.
    if (!item)
        return;
    groups_[list].SetIconId(item->icon);
    UncheckTools();
    groups_[list].SetCheck(1);
    MakeCurrent(item->tool);
}

void TvkToolBox::OnComboCloseUp(UINT)
{
    PaletteOnComboCloseUp(this);
}

// An unknown slot or an icon without a tool changes nothing. When the refilled slot is the checked
// one, its new tool is selected at once, or the button would show one tool while the panel used
// another. RecordToolStep is not called on this path.
void TvkToolBox::AssignSlot(int icon, int slotId)
{
    const int s = slotIndexOf(slotId);
    const int tool = toolbox::toolFromIcon(icon);
    if (s < 0 || tool == 0)
        return;
    slots_[s].SetIconId(icon);
    if (slots_[s].m_hWnd && slots_[s].GetCheck() && tools_) {
        currentTool = tool;
        tools_->SelectTool(tool, true);
    }
}

QV::Color16 TvkToolBox::colourOf(const CColorDispFrame& v)
{
    return QV::Color16(v.colour.r, v.colour.g, v.colour.b, 0xFFFF);
}

// Before the swatch has a window only its stored colour is set, where colourOf can still read it.
void TvkToolBox::SetActiveSwatchColor(const QV::Color16& c)
{
    CSwatchView& v = activeSwatch == 1 ? static_cast<CSwatchView&>(back_) : fore_;
    if (v.m_hWnd)
        v.SetColor(c.r, c.g, c.b);
    else
        v.colour = QV::Color16(c.r, c.g, c.b, 0xFFFF);
}

void TvkToolBox::SelectColorSwatch(int which)
{
    if (which == activeSwatch || (which != 0 && which != 1))
        return;
    // This changes before the panel is told, because a colour report from the panel is written to
    // the active swatch.
    activeSwatch = which;
    if (!tools_)
        return;
    // Both colours are copied first, so such a report cannot alter the second one sent. Going from
    // 0 to 1 with red in front and blue behind sends red as the back colour and blue as the
    // drawing colour.
    const QV::Color16 fore = colourOf(fore_), back = colourOf(back_);
    if (which == 1) {
        tools_->SetBackColor(fore);
        tools_->SetColor(back);
    } else {
        tools_->SetBackColor(back);
        tools_->SetColor(fore);
    }
}

void TvkToolBox::ChooseSwatchColour(int which)
{
    if (which != 0 && which != 1)
        return;
    // The swatch becomes active before the dialog opens and stays active if the dialog is
    // cancelled.
    SelectColorSwatch(which);
    CSwatchView& v = which == 1 ? static_cast<CSwatchView&>(back_) : fore_;
    CColorChoice dlg(AfxGetMainWnd());
    dlg.SetColor(colourOf(v));
    if (dlg.DoModal() != IDOK)
        return;
    const QV::Color16 chosen = dlg.GetColor();
    const QV::Color16 colour(chosen.r, chosen.g, chosen.b, 0xFFFF);
    // The panel shows the new drawing colour in the active swatch.
    if (tools_)
        tools_->SetColor(colour);
    else
        SetActiveSwatchColor(colour);
}

void TvkToolBox::OnBlackWhite()
{
    const QV::Color16 black(0, 0, 0, 0xFFFF), white(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
    if (fore_.m_hWnd)
        fore_.SetColor(0, 0, 0);
    if (back_.m_hWnd)
        back_.SetColor(0xFFFF, 0xFFFF, 0xFFFF);
    if (tools_) {
        // The swatches turn black and white the same way whichever is active; only the roles
        // differ. With activeSwatch 1 the drawing colour is white and the back colour black.
        tools_->SetBackColor(activeSwatch == 1 ? black : white);
        tools_->SetColor(activeSwatch == 1 ? white : black);
    }
    toolbox::recordBlackWhiteStep();
}

void TvkToolBox::OnLoupeDoubleClick()
{
    if (host.resetZoom)
        host.resetZoom();
}

void TvkToolBox::DisplayChanged()
{
    CColorDispFrame* order[] = {&back_, &fore_};
    // With activeSwatch 1 the order becomes foreground, then background.
    if (activeSwatch == 1)
        std::swap(order[0], order[1]);
    for (CColorDispFrame* swatch : order)
        if (swatch->m_hWnd)
            swatch->DrawColor();
}

void TvkToolBox::RaiseSwatch()
{
    CWnd& top = activeSwatch == 1 ? static_cast<CWnd&>(back_) : fore_;
    if (top.m_hWnd)
        ::SetWindowPos(top.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TvkToolBox::ReplayButton(int id)
{
    OnButton(UINT(id));
    UncheckTools();
    Button(id).SetCheck(1);
}

void TvkToolBox::ReplayListItem(int list, int item)
{
    if (list < 0 || list >= toolbox::kGroupCount || !lists_[list].m_hWnd)
        return;
    // Setting the selection from code sends no CBN_SELCHANGE, so OnListChanged is called by hand.
    lists_[list].SetCurSel(item);
    OnListChanged(list);
}

int TvkToolBox::ReplayMacroStep(const MacroReplayArgs& args)
{
    // Without a window or a panel the step is declined. Otherwise replayStep receives the box as
    // its StepActions and can call the Replay methods above.
    if (!m_hWnd || !tools_)
        return kMacroReplayNotHere;
    return toolbox::replayStep(*this, *tools_, args.stepId, args.block, args.length);
}

toolbox::ToolBoxState TvkToolBox::CurrentState() const
{
    // Starting from the defaults gives listItem a value for lists that have no window.
    toolbox::ToolBoxState s = toolbox::ToolBoxState::defaults();
    for (int i = 0; i < toolbox::kSlotCount; ++i)
        s.slotIcon[i] = slots_[i].GetIconId();
    for (int i = 0; i < toolbox::kGroupCount; ++i) {
        s.groupIcon[i] = groups_[i].GetIconId();
        if (lists_[i].m_hWnd)
            s.listItem[i] = lists_[i].GetCurSel();
    }
    // The first checked code wins, and 0 stands when no button is checked.
    s.checked = 0;
    for (int code = 0; code < toolbox::kCheckedCodes; ++code) {
        const int id = toolbox::checkedButton(code);
        const HWND w = ::GetDlgItem(m_hWnd, id);
        if (w && ::SendMessageA(w, BM_GETCHECK, 0, 0) == BST_CHECKED) {
            s.checked = code;
            break;
        }
    }
    const QV::Color16 f = fore_.colour, b = back_.colour;
    const int32_t fore[3] = {f.r, f.g, f.b}, back[3] = {b.r, b.g, b.b};
    for (int c = 0; c < 3; ++c) {
        s.fore[c] = fore[c];
        s.back[c] = back[c];
    }
    s.activeSwatch = activeSwatch;
    s.repair();
    return s;
}

void TvkToolBox::ApplyState(const toolbox::ToolBoxState& given)
{
    toolbox::ToolBoxState s = given;
    s.repair();
    // Icons and list selections go in before OnButton runs below, because it derives the tool from
    // them.
    for (int i = 0; i < toolbox::kSlotCount; ++i)
        slots_[i].SetIconId(s.slotIcon[i]);
    for (int i = 0; i < toolbox::kGroupCount; ++i) {
        groups_[i].SetIconId(s.groupIcon[i]);
        if (lists_[i].m_hWnd)
            lists_[i].SetCurSel(s.listItem[i]);
    }
    const int button = toolbox::checkedButton(s.checked);
    UncheckTools();
    if (const int g = groupIndexOf(button); g >= 0)
        groups_[g].SetCheck(1);
    else
        Button(button).SetCheck(1);
    // Setting a check sends no click, so the handler is called to select the tool and record its
    // step. For a group it also takes the icon from the list's selected item.
    OnButton(UINT(button));
    if (fore_.m_hWnd)
        fore_.SetColor(s.fore);
    if (back_.m_hWnd)
        back_.SetColor(s.back);
    // Set before the panel receives the colours, for the same reason as in SelectColorSwatch.
    activeSwatch = s.activeSwatch;
    if (tools_) {
        const QV::Color16 fore = colourOf(fore_), back = colourOf(back_);
        tools_->SetBackColor(activeSwatch == 1 ? fore : back);
        tools_->SetColor(activeSwatch == 1 ? back : fore);
    }
    RaiseSwatch();
}

void TvkToolBox::RestoreState()
{
    std::vector<uint8_t> data;
    toolbox::ToolBoxState s;
    if (host.loadState && host.loadState(data) && toolbox::ToolBoxState::decode(data.data(), data.size(), s)) {
        ApplyState(s);
        return;
    }
    // Reached when nothing could be loaded or decoded. Only the check is set; OnButton is not
    // called, so currentTool stays as it was.
    UncheckTools();
    Button(toolbox::kSlotIds[0]).SetCheck(1);
}

void TvkToolBox::ResetState()
{
    UncheckTools();
    // ApplyState does not touch the tone box, so it is switched off separately.
    if (tone_.m_hWnd)
        tone_.SwitchOff();
    ApplyState(toolbox::ToolBoxState::defaults());
}

void TvkToolBox::OnDestroy()
{
    // WM_DESTROY reaches a parent while its child windows still exist, so checks and list
    // selections can still be read here.
    if (host.saveState) {
        std::vector<uint8_t> data(toolbox::ToolBoxState::kSize);
        CurrentState().encode(data.data());
        host.saveState(data);
    }
    if (registered_ && macroTarget(toolbox::kStepKind) == this)
        registerMacroTarget(toolbox::kStepKind, previousTarget_);
    // Keeps the destructor from putting the earlier target back a second time.
    registered_ = false;
    Default();
}

int TvkToolBox::ShownControlId(int id) const
{
    if (activeSwatch == 1) {
        if (id == kForeSwatch)
            return kBackSwatch;
        if (id == kBackSwatch)
            return kForeSwatch;
    }
    // Slots and groups answer with the tool they hold now, so tips and help follow a changed icon.
    if (const int s = slotIndexOf(id); s >= 0)
        return toolbox::toolFromIcon(slots_[s].GetIconId());
    if (const int g = groupIndexOf(id); g >= 0)
        return toolbox::toolFromIcon(groups_[g].GetIconId());
    return id;
}

bool TvkToolBox::OnToolTipText(NMHDR* nm, LRESULT* result)
{
    return showStringTableTip(nm, result, [this](int id) { return ShownControlId(id); });
}

LRESULT TvkToolBox::OnHelpHitTest(WPARAM, LPARAM lp)
{
    const int id = PaletteControlAt(this, lp);
    if (id == 0)
        return 0x20000 + LRESULT(kTemplate);
    // Control 1122 gives 0x10000 + 1122 = 0x10462; a point on no control gives 0x20000 + 131 =
    // 0x20083 above.
    return 0x10000 + ShownControlId(id);
}
