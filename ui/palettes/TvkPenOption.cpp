/*
 * Shows one tool's settings in a fixed set of child controls and writes the user's changes back
 * through the penoption functions. ShowToolOptions asks for the tool's kinds and values, and each
 * Show method then places, fills and enables its group by kind. Changes arrive as list selections,
 * fields losing focus, or slider and up-down notifications; the handlers pass them with tool_ to
 * penoption and mostly hand the resulting Effect to Finish. While filling_ is set, the list and
 * field handlers return at once. A tool chosen before the window exists is only remembered, and
 * OnInitDialog shows it.
 */
#include "ui/palettes/TvkPenOption.h"

#include <algorithm>
#include <cstdio>

#include "framework/App.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/palettes/CmdPanelTools.h"

// The places the controls take for each kind of tool (client pixels).
namespace pen_option_layout {

using T = TvkPenOption;

// The starting places. The operation list, the value slider with its number, and the up-down
// control appear in no other table, so they stay here for every tool.
constexpr ControlPlace kHome[] = {
    {T::IdOperation, 30, 2, 95, 20},    {T::IdCondition, 166, 2, 95, 20},   {T::IdValueText, 77, 30, 19, 12},
    {T::IdValueSlider, 2, 42, 124, 9},  {T::IdOpacityText, 210, 30, 21, 12}, {T::IdOpacitySlider, 137, 42, 124, 9},
    {T::IdComposition, 32, 59, 123, 20}, {T::IdAntiAlias, 224, 59, 19, 18},  {T::IdUpDown, 245, 57, 16, 21},
    {T::IdX, 18, 89, 39, 18},           {T::IdY, 79, 89, 39, 18},
};
// The condition list and the X and Y fields: the hose's scales, or x and y.
constexpr ControlPlace kConditionHose[] = {
    {T::IdConditionLabel, 135, 6, 63, 12}, {T::IdCondition, 203, 2, 58, 20}, {T::IdXLabel, 5, 93, 54, 12},
    {T::IdX, 58, 89, 39, 18},              {T::IdYLabel, 115, 93, 54, 12},   {T::IdY, 169, 89, 39, 18},
};
// Lists the same six controls as the hose table, so going from one to the other leaves none at its
// old place. Keep the paired tables below matched in the same way.
constexpr ControlPlace kConditionPlain[] = {
    {T::IdConditionLabel, 135, 6, 26, 12}, {T::IdCondition, 166, 2, 95, 20}, {T::IdXLabel, 5, 89, 14, 12},
    {T::IdX, 18, 89, 39, 18},              {T::IdYLabel, 65, 89, 14, 12},    {T::IdY, 79, 89, 39, 18},
};
// The opacity slider: below the value slider (kind 2) or beside it.
constexpr ControlPlace kOpacityBelow[] = {
    {T::IdOpacityCaption, 2, 58, 72, 12}, {T::IdOpacityText, 75, 58, 21, 12},
    {T::IdPercent, 102, 58, 14, 12},      {T::IdOpacitySlider, 2, 70, 124, 9},
};
constexpr ControlPlace kOpacityBeside[] = {
    {T::IdOpacityCaption, 137, 30, 72, 12}, {T::IdOpacityText, 210, 30, 21, 12},
    {T::IdPercent, 237, 30, 14, 12},        {T::IdOpacitySlider, 137, 42, 124, 9},
};
// The composition list: up right (kind 2) or on its own row.
constexpr ControlPlace kCompositionRight[] = {
    {T::IdSeparatorFirst + 4, 130, 59, 2, 19},
    {T::IdCompositionLabel, 135, 34, 63, 12},
    {T::IdComposition, 203, 30, 58, 20},
};
// IdSeparatorFirst + 4 is 1804, the vertical line before the anti-alias group. At x 159 it leaves
// room for a caption at 165, at x 130 for the wider one at 135.
constexpr ControlPlace kCompositionRow[] = {
    {T::IdSeparatorFirst + 4, 159, 59, 2, 19},
    {T::IdCompositionLabel, 2, 63, 26, 12},
    {T::IdComposition, 32, 59, 123, 20},
};
// The anti-alias field: the hose's divisions (kind 1) or the anti-alias step.
constexpr ControlPlace kDivisions[] = {{T::IdAntiAliasCaption, 135, 62, 64, 12}, {T::IdAntiAlias, 203, 59, 40, 18}};
// Both variants end at x 243 (203 + 40 and 224 + 19), just left of the up-down control, which
// stays at 245.
constexpr ControlPlace kAntiAlias[] = {{T::IdAntiAliasCaption, 165, 62, 58, 12}, {T::IdAntiAlias, 224, 59, 19, 18}};

} // namespace pen_option_layout

namespace {

// How far a drop-down list opens below its field.
constexpr int kDropHeight = 240;

struct Label {
    UINT id;
    const char* text;
    int x, y, w, h;
};
// Home places of the labels (client pixels).
constexpr Label kLabels[] = {
    {1269, "操作", 2, 8, 26, 12},     {1271, "条件", 135, 6, 26, 12},   {1260, "－", 4, 30, 14, 12},
    {1283, "", 19, 30, 55, 12},       {1261, "＋", 107, 30, 14, 12},    {1263, "不透明", 137, 30, 72, 12},
    {1265, "%", 237, 30, 14, 12},     {1267, "合成", 2, 63, 26, 12},    {1273, "ｱﾝﾁｴｲﾘｱｽ", 165, 62, 58, 12},
    {1276, "x", 5, 89, 14, 12},       {1278, "y", 65, 89, 14, 12},
};

// length runs along the line, so it becomes the height of a vertical separator; the other side is
// 2 pixels when placed.
struct Separator {
    UINT id;
    bool vertical;
    int x, y, length;
};
// The ids must run on from IdSeparatorFirst, as the composition tables find their separator by
// offset.
constexpr Separator kSeparators[] = {
    {1800, true, 130, 3, 19},  {1801, false, 2, 26, 259},  {1802, true, 130, 32, 19},
    {1803, false, 2, 53, 259}, {1804, true, 159, 59, 19},  {1805, false, 2, 81, 259},
};

} // namespace

FW_MESSAGES(TvkPenOption)
{
    // The close-up range runs from 1268 to 1272 and so takes in the operation list at 1270 too;
    // the labels between them send no such code. The sliders and the up-down control are handled
    // in OnNotify instead.
    return {
        fw::control(CBN_SELCHANGE, TvkPenOption::IdOperation, &TvkPenOption::OnOperationChanged),
        fw::control(CBN_SELCHANGE, TvkPenOption::IdCondition, &TvkPenOption::OnConditionChanged),
        fw::control(CBN_SELCHANGE, TvkPenOption::IdComposition, &TvkPenOption::OnCompositionChanged),
        fw::control_range(CBN_CLOSEUP, TvkPenOption::IdComposition, TvkPenOption::IdCondition,
                          &TvkPenOption::OnComboCloseUp),
        fw::control(EN_KILLFOCUS, TvkPenOption::IdX, &TvkPenOption::OnXKillFocus),
        fw::control(EN_KILLFOCUS, TvkPenOption::IdY, &TvkPenOption::OnYKillFocus),
        fw::control(EN_KILLFOCUS, TvkPenOption::IdAntiAlias, &TvkPenOption::OnAntiAliasKillFocus),
        fw::tooltip(&TvkPenOption::OnPageTip),
        fw::on<fw::WM_HELPHITTEST>(&TvkPenOption::OnHelpHitTest),
    };
}

TvkPenOption::TvkPenOption(CmdPanelTools& tools) : CPaletteDialog(kTemplate), tools_(tools) {}

TvkPenOption::~TvkPenOption() = default;

bool TvkPenOption::OnInitDialog()
{
    HINSTANCE instance = AfxGetResourceHandle();
    // Children start as 1 by 1 pixel windows and get their real place further down. SS_NOTIFY lets
    // a label receive the mouse, which would otherwise pass through to the dialog.
    auto child = [&](const char* cls, const char* text, DWORD style, UINT id) {
        ::CreateWindowExA(0, cls, text, style | WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, m_hWnd, HMENU(UINT_PTR(id)),
                          instance, nullptr);
    };
    for (const Label& l : kLabels)
        child("STATIC", l.text, SS_LEFT | SS_NOTIFY, l.id);
    for (const Separator& s : kSeparators)
        child("STATIC", "", s.vertical ? SS_ETCHEDVERT : SS_ETCHEDHORZ, s.id);
    const CRect none(0, 0, 1, 1);
    // The creation order of the lists and fields is also their keyboard tab order. Place keeps it
    // by passing SWP_NOZORDER.
    operation.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, none, this, IdOperation);
    condition.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, none, this, IdCondition);
    composition.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, none, this, IdComposition);
    valueText.Create("", SS_RIGHT | SS_NOTIFY | WS_VISIBLE, none, this, IdValueText);
    opacityText.Create("", SS_RIGHT | SS_NOTIFY | WS_VISIBLE, none, this, IdOpacityText);
    antiAlias.Create(ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, none, this, IdAntiAlias);
    xField.Create(ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, none, this, IdX);
    yField.Create(ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, none, this, IdY);
    // No buddy style is set, so the control does not write the number into the field; OnNotify
    // does that.
    upDown.Create(UDS_ARROWKEYS | WS_VISIBLE, none, this, IdUpDown);
    valueSlider.Create(WS_VISIBLE, none, this, IdValueSlider);
    opacitySlider.Create(WS_VISIBLE, none, this, IdOpacitySlider);
    // The base sets the palette font on every child and enables tips.
    CPaletteDialog::OnInitDialog();

    for (const Label& l : kLabels)
        Place(l.id, l.x, l.y, l.w, l.h);
    for (const Separator& s : kSeparators)
        Place(s.id, s.x, s.y, s.vertical ? 2 : s.length, s.vertical ? s.length : 2);
    PlaceAll(pen_option_layout::kHome);
    // tool_ is -1 until a tool is set. One set before the window existed is shown now.
    if (tool_ >= 0)
        ShowToolOptions(tool_);
    return true;
}

void TvkPenOption::Place(UINT id, int x, int y, int w, int h)
{
    HWND wnd = ::GetDlgItem(m_hWnd, int(id));
    if (!wnd)
        return;
    // A combo box's height includes its open list, while the tables give only the closed field: 20
    // becomes 260.
    if (id == IdOperation || id == IdCondition || id == IdComposition)
        h += kDropHeight;
    ::SetWindowPos(wnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TvkPenOption::PlaceAll(std::span<const ControlPlace> places)
{
    for (const ControlPlace& p : places)
        Place(p.id, p.x, p.y, p.w, p.h);
}

void TvkPenOption::Enable(UINT id, bool on)
{
    if (HWND wnd = ::GetDlgItem(m_hWnd, int(id)))
        ::EnableWindow(wnd, on);
}

void TvkPenOption::SetText(UINT id, const char* text)
{
    if (m_hWnd)
        ::SetDlgItemTextA(m_hWnd, int(id), text ? text : "");
}

void TvkPenOption::SetNumber(UINT id, int n)
{
    // Enough for the longest int, "-2147483648", which takes 12 characters with its end mark.
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    SetText(id, text);
}

// Reads a signed number. An empty field or a number too large for an int gives 0, so callers
// cannot tell these from a typed 0.
int TvkPenOption::Number(UINT id) const
{
    BOOL ok = FALSE;
    const int n = int(::GetDlgItemInt(m_hWnd, int(id), &ok, TRUE));
    return ok ? n : 0;
}

void TvkPenOption::FinishWithAntiAlias(const penoption::Effect& effect)
{
    // Negative leaves the group as it is, 1 enables it and any other value disables it.
    if (effect.enableAntiAlias >= 0)
        EnableAntiAliasGroup(effect.enableAntiAlias == 1);
    Finish(effect);
}

void TvkPenOption::Finish(const penoption::Effect& effect)
{
    penoption::finish(tools_, tool_, effect);
}

void TvkPenOption::ShowToolOptions(int tool)
{
    // Stored before the window test so that OnInitDialog can catch up, and before the filling
    // below because the sliders write with tool_.
    tool_ = tool;
    if (!m_hWnd)
        return;
    const penoption::ToolKinds k = penoption::toolKinds(tool);
    // All values are taken before any group is filled, since filling the sliders already writes
    // through the panel.
    const penoption::Shown s = penoption::shownValues(tool, tools_.options);
    filling_ = true;
    ShowOperationList(k.operation, s.operationItem);
    ShowConditionList(k.condition, s.conditionItem, s.x, s.y);
    ShowValueSlider(k.value, s.value);
    ShowOpacitySlider(k.opacity, s.opacity);
    // When kept, the list retains the entries, place and enabled state the previous tool gave it.
    if (!k.compositionKept)
        ShowCompositionList(k.composition, s.compositionItem);
    ShowAntiAlias(k.antiAlias, s.antiAlias);
    filling_ = false;
}

void TvkPenOption::ShowOperationList(int kind, int index)
{
    operation.ResetContent();
    const int n = penoption::operationItemCount(kind);
    Enable(IdOperationLabel, kind >= 0 && n > 0);
    Enable(IdOperation, kind >= 0 && n > 0);
    for (int i = 0; i < n; ++i)
        operation.AddString(penoption::operationItem(kind, i));
    // An index outside the list shows the first entry: 5 in a list of 3 selects 0. SetCurSel sends
    // no change message, so the setting itself is untouched.
    if (n > 0)
        operation.SetCurSel(index >= 0 && index < n ? index : 0);
}

void TvkPenOption::ShowConditionList(int kind, int index, int x, int y)
{
    condition.ResetContent();
    // Kind 7 is the hose, where X and Y hold scales and get longer captions, hence the other
    // layout.
    const bool hose = kind == 7;
    PlaceAll(hose ? std::span<const ControlPlace>(pen_option_layout::kConditionHose)
                  : std::span<const ControlPlace>(pen_option_layout::kConditionPlain));
    SetText(IdConditionLabel, hose ? "ｻｲｽﾞ揺らぎ" : "条件");
    SetText(IdXLabel, hose ? "開始倍率" : "x");
    SetText(IdYLabel, hose ? "終了倍率" : "y");
    const int n = penoption::conditionItemCount(kind);
    const bool used = kind >= 0 && n > 0;
    Enable(IdConditionLabel, used);
    Enable(IdCondition, used);
    for (int i = 0; i < n; ++i)
        condition.AddString(penoption::conditionItem(kind, i));
    bool xOn = false, yOn = false;
    // Only these kinds have numbers for X and Y. For the rest the fields are disabled and keep
    // their old text. The hose always enables both; kinds 0 and 6 let the selected condition
    // decide for each field.
    if (kind == 0 || kind == 6 || kind == 7) {
        SetNumber(IdX, x);
        SetNumber(IdY, y);
        xOn = hose || penoption::xFieldEnabled(index);
        yOn = hose || penoption::yFieldEnabled(index);
    }
    Enable(IdX, xOn);
    Enable(IdY, yOn);
    if (n > 0)
        condition.SetCurSel(index >= 0 && index < n ? index : 0);
}

void TvkPenOption::ShowValueSlider(int kind, int value)
{
    const penoption::SliderKind s = penoption::valueSlider(kind);
    // A kind without a caption counts as having no slider. Its group is disabled and the caption
    // emptied, but the range and the number text stay.
    const bool used = kind >= 0 && s.caption && s.caption[0];
    for (UINT id : {UINT(IdMinus), UINT(IdPlus), UINT(IdValueCaption), UINT(IdValueText), UINT(IdValueSlider)})
        Enable(id, used);
    if (!used) {
        SetText(IdValueCaption, "");
        valueSlider.Invalidate(true);
        return;
    }
    // The range comes first, so that the thumb is moved on the new tool's scale. ApplyValue is
    // also the path of a user's drag, so showing a value writes it through the panel as well, even
    // while filling_ is set.
    ShowRange(valueSlider, IdValueCaption, s);
    ApplyValue(value);
}

void TvkPenOption::ApplyValue(int v) { ApplySlider(valueSlider, IdValueText, penoption::applyValue, v); }

void TvkPenOption::ShowRange(TvkCustomSimpleSlider& slider, UINT captionId, const penoption::SliderKind& s)
{
    SetText(captionId, s.caption);
    slider.rangeMin = s.low;
    slider.rangeMax = s.high;
    slider.RedrawPart(SliderPartWhole);
}

void TvkPenOption::ApplySlider(TvkCustomSimpleSlider& slider, UINT textId, SliderApply apply, int v)
{
    slider.MoveThumb(v);
    const penoption::Effect e = apply(tools_, tool_, v);
    // The text comes from the effect rather than from v, as the panel decides which number belongs
    // to a slider position.
    SetNumber(textId, e.text);
    Finish(e);
}

void TvkPenOption::ShowOpacitySlider(int kind, int value)
{
    const UINT ids[] = {IdOpacityCaption, IdOpacityText, IdPercent, IdOpacitySlider};
    // The place below the value slider covers x 2 to 126 and y 58 to 79, which overlaps the
    // composition list's own row at y 59. Opacity kind 2 therefore needs the composition list up
    // on the right.
    PlaceAll(kind == 2 ? pen_option_layout::kOpacityBelow : pen_option_layout::kOpacityBeside);
    const bool used = kind >= 0 && kind <= 2;
    for (UINT id : ids)
        Enable(id, used);
    if (!used) {
        opacitySlider.Invalidate(true);
        return;
    }
    ShowRange(opacitySlider, IdOpacityCaption, penoption::opacitySlider(kind));
    ApplyOpacity(value);
}

void TvkPenOption::ApplyOpacity(int v) { ApplySlider(opacitySlider, IdOpacityText, penoption::applyOpacity, v); }

void TvkPenOption::ShowCompositionList(int kind, int index)
{
    // Emptied before the kind is tested, so a tool without compositions shows an empty, disabled
    // list rather than the previous tool's entries.
    composition.ResetContent();
    PlaceAll(kind == 2 ? pen_option_layout::kCompositionRight : pen_option_layout::kCompositionRow);
    const int n = penoption::compositionItemCount(kind);
    const bool used = kind >= 0 && n > 0;
    Enable(IdCompositionLabel, used);
    Enable(IdComposition, used);
    if (!used)
        return;
    SetText(IdCompositionLabel, penoption::compositionLabel(kind));
    for (int i = 0; i < n; ++i)
        composition.AddString(penoption::compositionItem(kind, i));
    composition.SetCurSel(index >= 0 && index < n ? index : 0);
}

void TvkPenOption::ShowAntiAlias(int kind, int value)
{
    antiAliasKind_ = kind;
    PlaceAll(kind == 1 ? pen_option_layout::kDivisions : pen_option_layout::kAntiAlias);
    SetText(IdAntiAliasCaption, kind == 1 ? "分割数" : "ｱﾝﾁｴｲﾘｱｽ");
    bool on = false;
    // Kind 0 can always be edited, kind 1 only while hoseMode is 1, and kind 2 unless its value is
    // 1. Any other kind is off.
    switch (kind) {
    case 0: on = true; break;
    case 1: on = tools_.options.hoseMode == 1; break;
    case 2: on = value != 1; break;
    default: break;
    }
    EnableAntiAliasGroup(on);
    if (kind < 0 || kind > 2)
        return;
    // The range must be set before the position, because the up-down control clamps to its range:
    // 120 divisions set under the old 0 to 4 would end as 4.
    if (kind == 1)
        upDown.SetRange(1, 1000);
    else
        upDown.SetRange(0, 4);
    upDown.SetPos(value);
    SetNumber(IdAntiAlias, value);
}

void TvkPenOption::EnableAntiAliasGroup(bool on)
{
    Enable(IdAntiAliasCaption, on);
    Enable(IdAntiAlias, on);
    Enable(IdUpDown, on);
}

void TvkPenOption::OnOperationChanged()
{
    if (filling_)
        return;
    const penoption::Effect e = penoption::operationChanged(tools_, tool_, operation.GetCurSel());
    FinishWithAntiAlias(e);
}

void TvkPenOption::OnConditionChanged()
{
    if (filling_)
        return;
    const int i = condition.GetCurSel();
    const penoption::Effect e = penoption::conditionChanged(tools_, tool_, i);
    const int kind = penoption::toolKinds(tool_).condition;
    // The same rule as in ShowConditionList. The hose, kind 7, is left out because both its fields
    // stay enabled whatever is selected.
    if (kind == 0 || kind == 6) {
        Enable(IdX, penoption::xFieldEnabled(i));
        Enable(IdY, penoption::yFieldEnabled(i));
    }
    FinishWithAntiAlias(e);
}

void TvkPenOption::OnCompositionChanged()
{
    if (filling_)
        return;
    // Uses plain Finish, so a composition change never switches the anti-alias group.
    Finish(penoption::compositionChanged(tools_, tool_, composition.GetCurSel()));
}

void TvkPenOption::OnComboCloseUp(UINT)
{
    PaletteOnComboCloseUp(this);
}

// A typed number is taken when the field loses the focus, not at each key.
void TvkPenOption::OnXKillFocus() { NumberFieldLeft(IdX, penoption::xFieldChanged); }

void TvkPenOption::OnYKillFocus() { NumberFieldLeft(IdY, penoption::yFieldChanged); }

void TvkPenOption::NumberFieldLeft(UINT id, FieldChange changed)
{
    if (filling_)
        return;
    penoption::Effect e;
    const int typed = Number(id);
    // changed returns the number the panel accepted and fills e. If 500 were typed and 100 came
    // back, the field would be rewritten to 100; an equal number leaves the text alone. Finish
    // runs in both cases.
    const int shown = changed(tools_, tool_, typed, e);
    if (shown != typed)
        SetNumber(id, shown);
    Finish(e);
}

void TvkPenOption::OnAntiAliasKillFocus()
{
    if (filling_)
        return;
    // The setting changes through the up-down control only.
    const int typed = Number(IdAntiAlias);
    const int n = penoption::antiAliasFieldValue(tool_, typed);
    if (n != typed)
        SetNumber(IdAntiAlias, n);
    // Keeps the arrows in step with the field. After a 3 is accepted here, the next click reports
    // iPos 3 and steps from there, and that step is what reaches the settings.
    upDown.SetPos(n);
}

bool TvkPenOption::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMHDR*>(lp);
    if (!nm)
        return CPaletteDialog::OnNotify(wp, lp, result);
    switch (nm->idFrom) {
    case IdValueSlider:
        // Every code except -12 is read as a SliderNotify and its first position applied. Code -12
        // changes nothing but still counts as handled.
        if (int(nm->code) != -12)
            ApplyValue(reinterpret_cast<const SliderNotify*>(nm)->pos[0]);
        break;
    case IdOpacitySlider:
        if (int(nm->code) != -12)
            ApplyOpacity(reinterpret_cast<const SliderNotify*>(nm)->pos[0]);
        break;
    case IdUpDown: {
        if (int(nm->code) != int(UDN_DELTAPOS))
            return CPaletteDialog::OnNotify(wp, lp, result);
        const auto* ud = reinterpret_cast<const NMUPDOWN*>(nm);
        penoption::Effect e;
        // iPos is the position before the click and iDelta the requested step, so 2 and 1 ask for
        // 3. The field shows what antiAliasStep returns.
        const int n = penoption::antiAliasStep(tools_, tool_, ud->iPos, ud->iDelta, e);
        SetNumber(IdAntiAlias, n);
        Finish(e);
        break;
    }
    default: return CPaletteDialog::OnNotify(wp, lp, result);
    }
    // The up-down control then takes its new position itself.
    if (result)
        *result = 0;
    return true;
}

bool TvkPenOption::OnPageTip(NMHDR* nm, LRESULT* result)
{
    // The tip depends on the tool as well as the control, because one control serves different
    // settings from tool to tool.
    return showStringTableTip(nm, result, [this](int control) { return int(penoption::tipId(tool_, control)); });
}

LRESULT TvkPenOption::OnHelpHitTest(WPARAM, LPARAM lp)
{
    // The help context is likewise chosen by the tool and the control under the pointer, not by
    // the dialog template as in the pen box.
    return penoption::helpContext(tool_, PaletteControlAt(this, lp));
}
