/*
 * Joins the brush page's parts: the brush state, the two brush lists and the controls that show
 * them. Input from edits, sliders, preview and list arrives as messages, is applied through
 * SetBrush or the lists, and the controls are then brought into line. Because writing to an edit
 * raises its change message, updates run between BeginUpdate and EndUpdate, and handlers return
 * early while Updating is true. Two things persist separately: the state record goes out through
 * Store after changes, while the lists are loaded in the constructor and saved to the brush file
 * on destruction.
 */
#include "ui/palettes/brushes/TvkPenBrush.h"

#include <cstdio>

#include "framework/App.h"
#include "framework/Dialog.h"
#include "ui/common/FileMessages.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/palettes/brushes/BrushFile.h"
#include "ui/palettes/brushes/DiameterScale.h"
#include "ui/palettes/brushes/ImageStamp.h"

namespace {

const char kFilter[] = "ﾌﾞﾗｼ(*.TVP)|*.TVP||";
const char kLoadTitle[] = "ﾌﾞﾗｼ読み込み";
const char kSaveTitle[] = "ﾌﾞﾗｼ保存";

std::string moduleFolder()
{
    char path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A full buffer means the path was cut off, so it counts as no path at all. Otherwise the
    // result keeps its last backslash, ready for a name to be appended.
    std::string s(path, n < MAX_PATH ? n : 0);
    const size_t slash = s.find_last_of('\\');
    return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

// The drive and folder of a path (DBCS-aware: a trail byte may be '\\').
std::string folderOf(const std::string& path)
{
    size_t cut = std::string::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        // Both bytes of a double-byte character are skipped. A lead byte at the very end has no
        // partner and is treated as an ordinary character.
        if (::IsDBCSLeadByteEx(932, BYTE(path[i])) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (path[i] == '\\' || path[i] == ':')
            cut = i;
    }
    // The separator stays in the result: "D:x.TVP" gives "D:". A bare file name gives an empty
    // string, on which FileCommand keeps its old folder.
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool defaultChooseFile(CWnd* owner, bool open, const std::string& folder, std::string& path)
{
    CFileDialog dlg(open, "TVP", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, owner);
    dlg.m_ofn.lpstrTitle = open ? kLoadTitle : kSaveTitle;
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    // On cancel the caller's path is left untouched.
    if (dlg.DoModal() != IDOK)
        return false;
    path = static_cast<const char*>(dlg.GetPathName());
    return !path.empty();
}

} // namespace

// Held as a replaceable function; a replacement must be in place before a page is constructed,
// since the constructor calls it.
std::function<std::string()> TvkPenBrush::programFolder = moduleFolder;

FW_MESSAGES(TvkPenBrush)
{
    return {
        fw::control(EN_CHANGE, TvkPenBrush::IdDiameterEdit, &TvkPenBrush::OnChangeDiameter),
        fw::control(EN_CHANGE, TvkPenBrush::IdDensityEdit, &TvkPenBrush::OnChangeDensity),
        fw::on<WM_VSCROLL>(&TvkPenBrush::OnVScroll),
        fw::on<WM_DESTROY>(&TvkPenBrush::OnDestroy),
        fw::on<fw::WM_HELPHITTEST>(&TvkPenBrush::OnHelpHitTest),
    };
}

// Loads the lists before any window exists, so OnInitDialog can fill the cells straight away. Code
// reached before then has to check the controls' window handles.
TvkPenBrush::TvkPenBrush(CmdPanelTools& tools) : CPaletteDialog(kTemplate), state(tools, *this)
{
    startup = brushes::loadStartupBrushes(BrushFilePath(), lists.stamps, lists.lines);
    folder_ = programFolder() + "Env\\";
}

TvkPenBrush::~TvkPenBrush() = default;

bool TvkPenBrush::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    list.SubclassDlgItem(IdList, this);
    preview.SubclassDlgItem(IdPreview, this);
    diameterEdit.SubclassDlgItem(IdDiameterEdit, this);
    densityEdit.SubclassDlgItem(IdDensityEdit, this);
    scroll.SubclassDlgItem(IdScroll, this);
    // Without this link the preview drops its drag notices and nothing can be dragged to the list.
    preview.list = &list;
    diameterSlider.Create(WS_VISIBLE, CRect(2, 98, 154, 107), this, IdDiameterSlider);
    densitySlider.Create(WS_VISIBLE, CRect(161, 98, 261, 107), this, IdDensitySlider);
    static constexpr ControlPlace kPlaces[] = {
        {IdList, 2, 2, 170, 68},          {IdScroll, 173, 2, 16, 68},        {IdPreview, 194, 2, 67, 68},
        {IdDiameterLabel, 5, 84, 26, 12}, {IdDiameterEdit, 82, 78, 27, 18},  {IdPixelLabel, 112, 84, 26, 12},
        {IdDensityLabel, 159, 84, 35, 12}, {IdDensityEdit, 213, 78, 27, 18}, {IdPercentLabel, 243, 84, 20, 12},
        {IdDiameterSlider, 2, 98, 152, 9}, {IdDensitySlider, 161, 98, 100, 9},
    };
    PlaceControls(this, kPlaces);
    // In line mode the controls start from the line brush, otherwise from the current tool's
    // brush.
    const brushes::BrushValues& shown = state.mode == brushes::BrushState::ModeLine ? state.line : state.current;
    diameterSlider.rangeMin = brushes::kDiameterSliderMin;
    diameterSlider.rangeMax = brushes::kDiameterSliderMax;
    densitySlider.rangeMin = 0;
    densitySlider.rangeMax = 100;
    // The slider's scale isn't linear: a diameter of 250 sits at 100 + 150 * 0.1 = 115. The range
    // is set beforehand, so the thumb is placed on the final scale.
    diameterSlider.MoveThumb(int(brushes::diameterToSlider(shown.diameter)));
    densitySlider.MoveThumb(int(shown.density));
    RefillCells();
    preview.SetBrush(shown.diameter, shown.density, shown.aspect, shown.angle);
    return true;
}

// Hands the visible entries to the list view and refreshes modes, cells and scroll bar. The view
// holds bare pointers, so this must follow any change that adds, removes or moves entries;
// otherwise a repaint could use an entry that is gone.
void TvkPenBrush::RefillCells()
{
    const int mode = ShownMode();
    const auto cells = lists.Cells(mode);
    for (int i = 0; i < brushes::BrushPageLists::kCells; ++i)
        list.SetCell(i, cells[size_t(i)]);
    list.lineMode = mode == 1;
    preview.lineMode = mode == 1;
    list.RedrawCells(-1);
    if (scroll.m_hWnd) {
        scroll.SetScrollRange(0, lists.ScrollMax(mode));
        // The bar counts rows of five, so a first visible entry of 10 is position 2.
        scroll.SetScrollPos(lists.First(mode) / 5);
    }
}

void TvkPenBrush::SelectEntry(int mode, int index)
{
    lists.Select(mode, index);
    RefillCells();
}

void TvkPenBrush::ClearSelection(int mode)
{
    // The old index is read before it is cleared, as it is needed to find the cell. With entry 12
    // selected and 10 first in view, just cell 2 is redrawn; a selection scrolled out of view
    // needs no drawing.
    const int old = lists.Selected(mode);
    if (old < 0)
        return;
    lists.Select(mode, -1);
    const int cell = old - lists.First(mode);
    if (mode == ShownMode() && cell >= 0 && cell < 10)
        list.RedrawCells(cell);
}

// BrushPageControls.
void TvkPenBrush::WriteControls(int diameterPosition, int densityPosition, int diameterText, int densityText)
{
    diameterSlider.MoveThumb(diameterPosition);
    densitySlider.MoveThumb(densityPosition);
    // The page can be asked to write before its dialog exists, so the edits are skipped until they
    // have windows.
    if (diameterEdit.m_hWnd)
        SetDlgItemInt(IdDiameterEdit, UINT(diameterText), true);
    if (densityEdit.m_hWnd)
        SetDlgItemInt(IdDensityEdit, UINT(densityText), true);
    Store();
}

void TvkPenBrush::EnableDensity(bool enable)
{
    if (densityEdit.m_hWnd)
        densityEdit.EnableWindow(enable);
    if (densitySlider.m_hWnd) {
        densitySlider.EnableWindow(enable);
        densitySlider.Invalidate(true);
    }
}

void TvkPenBrush::ShowList(int mode)
{
    // The selection is dropped first, so the redraw below shows no frame. The steps then match
    // RefillCells, but with the mode passed in, so they don't depend on what ShownMode returns at
    // this moment.
    lists.Select(mode, -1);
    list.lineMode = mode == 1;
    preview.lineMode = mode == 1;
    const auto cells = lists.Cells(mode);
    for (int i = 0; i < brushes::BrushPageLists::kCells; ++i)
        list.SetCell(i, cells[size_t(i)]);
    list.RedrawCells(-1);
    if (scroll.m_hWnd) {
        scroll.SetScrollRange(0, lists.ScrollMax(mode));
        scroll.SetScrollPos(lists.First(mode) / 5);
    }
}

void TvkPenBrush::ClearStampSelection()
{
    ClearSelection(brushes::BrushPageLists::Stamp);
}

void TvkPenBrush::PreviewBrush(const brushes::BrushValues& v, bool invalidate)
{
    preview.SetBrush(v.diameter, v.density, v.aspect, v.angle);
    if (invalidate && preview.m_hWnd)
        preview.Invalidate(true);
}

int TvkPenBrush::EditValue(CEdit& edit) const
{
    BOOL ok = FALSE;
    const int v = int(::GetDlgItemInt(m_hWnd, edit.GetDlgCtrlID(), &ok, TRUE));
    // Empty or unreadable text counts as 0; the callers that set the brush then force it into
    // their own range.
    return ok ? v : 0;
}

void TvkPenBrush::OnChangeDiameter()
{
    if (!diameterEdit.m_hWnd)
        return;
    int v = EditValue(diameterEdit);
    // The limited value goes to the brush and slider while the text stays as typed: 700 gives
    // diameter 500 and slider position 140, and an empty field gives 1. This lets the user clear
    // the field and type on.
    v = v < 1 ? 1 : (v > 500 ? 500 : v);
    ApplyEdit(float(v), -1, diameterSlider, int(brushes::diameterToSlider(float(v))));
}

void TvkPenBrush::OnChangeDensity()
{
    if (!densityEdit.m_hWnd)
        return;
    int v = EditValue(densityEdit);
    v = v < 0 ? 0 : (v > 100 ? 100 : v);
    ApplyEdit(-1, float(v), densitySlider, v);
}

// An edited value to the brush and its slider; inside the guard the edit
// keeps what was typed.
void TvkPenBrush::ApplyEdit(float diameter, float density, TvkCustomSimpleSlider& slider, int thumb)
{
    // A change message caused by the page's own writing ends here, which stops edit and slider
    // from setting each other in turn.
    if (state.Updating())
        return;
    state.BeginUpdate();
    SetBrush(diameter, density, -1, -1);
    slider.MoveThumb(thumb);
    // A hand-edited brush no longer matches the list entry it came from, so the entry loses its
    // frame.
    ClearSelection(ShownMode());
    state.EndUpdate();
    Store();
}

bool TvkPenBrush::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMHDR*>(lp);
    if (!nm)
        return CPaletteDialog::OnNotify(wp, lp, result);
    switch (nm->idFrom) {
    case IdDiameterSlider:
    case IdDensitySlider:
        // Code -12 is accepted but does nothing; other slider codes are taken as a new position.
        if (int(nm->code) != -12)
            OnSlider(UINT(nm->idFrom), nm);
        return true;
    case IdPreview:
        // The preview has already stored the new aspect and angle in its members when it sends
        // this, so the notice needs no data of its own.
        if (nm->code == 0) {
            SetBrush(preview.diameter, preview.density, preview.aspect, preview.angle);
            Store();
        }
        return true;
    case IdList:
        OnListCode(nm->code);
        return true;
    default: return CPaletteDialog::OnNotify(wp, lp, result);
    }
}

void TvkPenBrush::OnSlider(UINT id, const NMHDR* nm)
{
    if (state.Updating())
        return;
    // The header is the start of a SliderNotify, which holds for the two sliders that lead here;
    // other controls' notices must not be passed in.
    const int p = reinterpret_cast<const SliderNotify*>(nm)->pos[0];
    // SetDlgItemInt sends its change message before it returns, so the guard has to span the
    // write; without it ApplyEdit would set the brush a second time.
    state.BeginUpdate();
    if (id == IdDiameterSlider) {
        // Position 120 becomes 100 + 20 * 10 = 300, the reverse of diameterToSlider.
        const float d = brushes::sliderToDiameter(float(p));
        SetBrush(d, -1, -1, -1);
        SetDlgItemInt(IdDiameterEdit, UINT(int(d)), true);
    } else {
        SetBrush(-1, float(p), -1, -1);
        SetDlgItemInt(IdDensityEdit, UINT(p), true);
    }
    ClearSelection(ShownMode());
    state.EndUpdate();
    Store();
}

// Splits the list's single code by range: 0 to 9 is a click on a cell, 150 to 159 a drop, and the
// rest are menu commands. What happens applies to the list now shown.
void TvkPenBrush::OnListCode(UINT code)
{
    const int mode = ShownMode();
    const int c = int(code);
    if (c >= 0 && c < 10) {
        // Clicks on the shown list (line mode's 200..209 act the same).
        CBrushStat* e = lists.Click(mode, c);
        // A click that yields no entry leaves brush and selection display alone.
        if (!e)
            return;
        // The kind is checked before the cast, and the stamp is lent as a plain pointer while the
        // entry keeps ownership. Line mode passes null instead.
        QV::FBitmap* stamp = e->kind == CBrushStat::KindBitmap ? static_cast<CBrushStatBitmap*>(e)->stamp.get()
                                                               : nullptr;
        SetBrush(e->diameter, e->density, e->aspect, e->angle, mode == 0 ? stamp : nullptr);
        RefillCells();
        Store();
        return;
    }
    if (c >= int(CBrushListView::CodeDrop) && c < int(CBrushListView::CodeDrop) + 10) {
        // Diameter and density come from the edits, aspect and angle from the preview, which is
        // where the page shows them. A negative result means nothing was placed, so no refill is
        // needed.
        if (lists.Drop(mode, c - int(CBrushListView::CodeDrop), EditValue(diameterEdit), EditValue(densityEdit),
                       preview.aspect, preview.angle) >= 0)
            RefillCells();
        return;
    }
    switch (code) {
    case CBrushListView::CodeShowTransform:
        preview.SetShowTransform(!preview.ShowTransform());
        // The list's copy follows the preview, as the menu takes its check mark from it.
        list.transformShown = preview.ShowTransform();
        break;
    case CBrushListView::CodeRegister:
        lists.Register(mode, EditValue(diameterEdit), EditValue(densityEdit), preview.aspect, preview.angle);
        RefillCells();
        break;
    case CBrushListView::CodeDelete:
        lists.DeleteSelected(mode);
        RefillCells();
        break;
    case CBrushListView::CodeFromSelection:
        // Needs the stamp list on show and a source that supplies the layer. If no stamp results,
        // the list stays as it was.
        if (mode == 0 && stampSource) {
            if (auto entry = brushes::imageStampFromSelection(stampSource())) {
                lists.Append(0, std::move(entry));
                RefillCells();
            }
        }
        break;
    case CBrushListView::CodeReset: ResetBrushList(mode); break;
    case CBrushListView::CodeLoad:
    case CBrushListView::CodeSave:
    case CBrushListView::CodeReplace: FileCommand(mode, c); break;
    default: break;
    }
}

void TvkPenBrush::FileCommand(int mode, int code)
{
    // Loading and replacing both use the open dialog; they part later, at the flag given to Take.
    const bool open = code != int(CBrushListView::CodeSave);
    std::string path;
    // A chooseFile function, when set, stands in for the dialog. Cancelling changes neither lists
    // nor folder.
    const bool chosen = chooseFile ? chooseFile(open, path) : defaultChooseFile(this, open, folder_, path);
    if (!chosen || path.empty())
        return;
    if (code == int(CBrushListView::CodeSave)) {
        if (!brushes::saveBrushFile(path, lists.stamps, lists.lines))
            AfxMessageBox(books::kFileSaveFailed, MB_OK | MB_ICONSTOP);
    } else {
        // The whole file is read before the lists change: a bad file leaves
        // them, and so the stored file, as they were.
        brushes::BrushList stamps, lines;
        if (brushes::loadBrushFile(path, stamps, lines)) {
            lists.Take(std::move(stamps), std::move(lines), code == int(CBrushListView::CodeReplace));
            RefillCells();
        } else {
            AfxMessageBox(books::kFileReadFailed, MB_OK | MB_ICONSTOP);
        }
    }
    (void)mode;
    // The folder is remembered even if the file couldn't be read or saved. One of 260 bytes or
    // more is passed over, because the state record would store it as empty.
    const std::string folder = folderOf(path);
    if (!folder.empty() && folder.size() < size_t(brushes::BrushStateRecord::kFolderSize))
        folder_ = folder;
    Store();
}

void TvkPenBrush::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    const int mode = ShownMode();
    // Scroll works out the new first entry from the code and position; false means the view needs
    // no refill.
    if (!lists.Scroll(mode, int(code), int(pos)))
        return;
    RefillCells();
}

void TvkPenBrush::ResetBrushList(int mode)
{
    lists.ResetList(mode);
    RefillCells();
}

void TvkPenBrush::ResetToDefaults()
{
    // Covers the brushes, both lists and the folder, whichever mode is shown, and then stores the
    // result. ResetBrushList, by contrast, touches one list.
    state.ResetBrushes();
    lists.ResetList(brushes::BrushPageLists::Line);
    lists.ResetList(brushes::BrushPageLists::Stamp);
    RefillCells();
    if (preview.m_hWnd)
        preview.Invalidate(true);
    folder_ = programFolder() + "Env\\";
    Store();
}

void TvkPenBrush::GetState(uint8_t out[brushes::BrushStateRecord::kSize]) const
{
    brushes::BrushStateRecord rec;
    rec.brushTool = state.brushTool;
    rec.airbrush = state.airbrush;
    rec.smudge = state.smudge;
    rec.line = state.line;
    // The lists aren't part of the record; they travel in the brush file.
    rec.folder = folder_;
    rec.write(out);
}

bool TvkPenBrush::RestoreState(const uint8_t* data, int32_t size)
{
    brushes::BrushStateRecord rec;
    // Reading goes into a temporary record, so data of the wrong size leaves the page unchanged.
    if (!rec.read(data, size))
        return false;
    // The line brush comes first here but last in the record. The arguments share one type, so a
    // swapped pair would compile unnoticed.
    state.ApplyBrushes(rec.line, rec.brushTool, rec.airbrush, rec.smudge);
    // An empty folder keeps the current one, which the constructor set to the program's Env
    // folder.
    if (!rec.folder.empty())
        folder_ = rec.folder;
    list.RedrawCells(-1);
    Store();
    return true;
}

// Does nothing until a storeState function is set. The bytes live on the stack, so the receiver
// has to copy what it wants to keep.
void TvkPenBrush::Store()
{
    if (!storeState)
        return;
    uint8_t bytes[brushes::BrushStateRecord::kSize];
    GetState(bytes);
    storeState(bytes, int(sizeof bytes));
}

void TvkPenBrush::OnDestroy()
{
    // The state and the lists go out while the page's members are still intact, and the message
    // then takes its default course.
    Store();
    brushes::saveBrushFile(BrushFilePath(), lists.stamps, lists.lines);
    Default();
}

LRESULT TvkPenBrush::OnHelpHitTest(WPARAM, LPARAM lp)
{
    // Pointing at a label gives the help of the control it belongs to: the name labels lead to the
    // sliders, the unit labels to the edits.
    static constexpr HelpAlias kAliases[] = {{IdDiameterLabel, IdDiameterSlider}, {IdPixelLabel, IdDiameterEdit},
                                             {IdDensityLabel, IdDensitySlider}, {IdPercentLabel, IdDensityEdit}};
    return PaletteHelpAt(this, lp, kTemplate, kAliases);
}
