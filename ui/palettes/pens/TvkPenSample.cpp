#include "ui/palettes/pens/TvkPenSample.h"

#include <memory>

#include "framework/App.h"
#include "ui/color/model/FolderText.h"
#include "ui/color/box/SampleFileCommand.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/pens/PanelTone.h"
#include "ui/palettes/pens/PenSampleDefaults.h"

namespace pen_sample_page {

const char kFilter[] = "ﾍﾟﾝｻﾝﾌﾟﾙ(*.TVB)|*.TVB||";
const char kLoadTitle[] = "ﾍﾟﾝｻﾝﾌﾟﾙ読み込み";
const char kSaveTitle[] = "ﾍﾟﾝｻﾝﾌﾟﾙ保存";
const char kCannotSave[] = "ﾍﾟﾝｻﾝﾌﾟﾙを保存できませんでした。";

std::string moduleFolder()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return tvcolor::directoryOf(path);
}

} // namespace pen_sample_page

std::function<std::string()> TvkPenSample::programFolder = pen_sample_page::moduleFolder;

FW_MESSAGES(TvkPenSample)
{
    return {
        fw::on<WM_VSCROLL>(&TvkPenSample::OnVScroll),
        fw::on<WM_DESTROY>(&TvkPenSample::OnDestroy),
        fw::on<fw::WM_HELPHITTEST>(&TvkPenSample::OnHelpHitTest),
        fw::tooltip(&TvkPenSample::OnCellTip),
        fw::notify_range(CColorSampleView::CodeClick, kFirstCell, kLastCell, &TvkPenSample::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeDelete, kFirstCell, kLastCell, &TvkPenSample::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeReset, kFirstCell, kLastCell, &TvkPenSample::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeLoad, kFirstCell, kLastCell, &TvkPenSample::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeSave, kFirstCell, kLastCell, &TvkPenSample::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeReplace, kFirstCell, kLastCell, &TvkPenSample::OnCellNotify),
    };
}

TvkPenSample::TvkPenSample(CmdPanelTools& tools) : CPaletteDialog(kTemplate), tools_(tools)
{
    grid.columns = kColumns;
    grid.rows = kRows;
}

TvkPenSample::~TvkPenSample() = default;

std::string TvkPenSample::SampleFilePath() const { return programFolder() + "Env\\PenSample.dat"; }

bool TvkPenSample::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    folder_ = programFolder() + "Env\\";
    scroll.SubclassDlgItem(kScrollId, this);
    ::SetWindowPos(scroll.m_hWnd, nullptr, 242, 3, 16, 104, SWP_NOZORDER | SWP_NOACTIVATE);
    for (int i = 0; i < kCells; ++i) {
        const int r = i / kColumns, c = i % kColumns;
        const CRect place(CPoint(6 + 39 * c, 3 + 35 * r), CSize(40, 36));
        if (!cells[i].SubclassDlgItem(kFirstCell + UINT(i), this))
            cells[i].Create("", SS_NOTIFY | WS_VISIBLE, place, this, kFirstCell + UINT(i));
        ::SetWindowPos(cells[i].m_hWnd, nullptr, place.left, place.top, place.Width(), place.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    startup = pens::loadStartupPenSamples(SampleFilePath(), grid.entries);
    scroll.SetScrollRange(0, 10);
    scroll.SetScrollPos(0);
    UpdateViews();
    return true;
}

void TvkPenSample::showSource(int cell, const tvcolor::CColorBase* source)
{
    if (cell >= 0 && cell < kCells && cells[cell].m_hWnd)
        cells[cell].SetColorSource(source);
}

void TvkPenSample::setSelected(int cell, bool on)
{
    if (cell >= 0 && cell < kCells && cells[cell].m_hWnd)
        cells[cell].SetSelected(on);
}

void TvkPenSample::UpdateViews()
{
    const tvcolor::SampleGrid::ScrollState s = grid.updateViews(*this);
    if (scroll.m_hWnd) {
        scroll.SetScrollRange(0, s.maximum);
        scroll.SetScrollPos(s.position);
    }
}

void TvkPenSample::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    if (!scroll.m_hWnd)
        return;
    int lo = 0, hi = 0;
    scroll.GetScrollRange(&lo, &hi);
    const int p = tvcolor::SampleGrid::scrollTarget(int(code), scroll.GetScrollPos(), int(pos), hi);
    scroll.SetScrollPos(p);
    tvcolor::SampleGrid::ScrollState s;
    if (grid.scrollTo(p, *this, &s)) {
        scroll.SetScrollRange(0, s.maximum);
        scroll.SetScrollPos(s.position);
    }
}

void TvkPenSample::AddTexture(QV::FBitmap* image)
{
    auto entry = std::make_unique<tvcolor::CColorTexture>(image);
    // An image whose thumbnail cannot be made is not added.
    if (entry->hasImage())
        grid.append(std::move(entry), *this);
}

void TvkPenSample::AddToneGradient(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth,
                                   float middle, float ratio, int32_t repeat, int32_t distortion, int32_t shape)
{
    grid.append(std::make_unique<tvcolor::CColorToneGrad>(a, b, backAndForth, middle, ratio, repeat, distortion, shape),
                *this);
}

void TvkPenSample::ResetToDefaults()
{
    grid.selectSample(-1, *this);
    grid.entries.clear();
    pens::appendBuiltInPenSamples(grid.entries);
    grid.first = 0;
    UpdateViews();
    folder_ = programFolder() + "Env\\";
    if (storeFolder)
        storeFolder(folder_);
}

void TvkPenSample::SetFolder(const std::string& text)
{
    if (!text.empty() && text.size() < size_t(tvcolor::kFolderRecordSize))
        folder_ = text;
}

void TvkPenSample::SetFolderFromDialog(const std::string& path)
{
    const std::string folder = tvcolor::directoryOf(path);
    if (folder.empty() || folder.size() >= size_t(tvcolor::kFolderRecordSize))
        return;
    folder_ = folder;
    if (storeFolder)
        storeFolder(folder_);
}

void TvkPenSample::ApplyEntry(int index)
{
    tvcolor::CColorBase* entry = grid.entries[size_t(index)].get();
    // The class and the kind must agree; kinds 2 and 5 only select.
    switch (entry->GetKind()) {
    case tvcolor::KindSimple:
        if (auto* simple = dynamic_cast<tvcolor::CColorSimple*>(entry))
            tools_.SetColor(simple->colour);
        break;
    case tvcolor::KindToneGrad:
        if (auto* tone = dynamic_cast<tvcolor::CColorToneGrad*>(entry))
            pens::setPanelToneGradient(tools_, *tone);
        break;
    case tvcolor::KindTexture:
        // A texture without an image is never a tone source.
        if (auto* texture = dynamic_cast<tvcolor::CColorTexture*>(entry); texture && texture->hasImage())
            tools_.SetToneTexture(texture->image);
        break;
    default: break;
    }
}

bool TvkPenSample::RunFileDialog(bool open, std::string& path)
{
    if (chooseFile)
        return chooseFile(open, path);
    CFileDialog dlg(open, "TVB", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, pen_sample_page::kFilter, this);
    dlg.m_ofn.lpstrTitle = open ? pen_sample_page::kLoadTitle : pen_sample_page::kSaveTitle;
    dlg.m_ofn.lpstrInitialDir = folder_.c_str();
    if (dlg.DoModal() != IDOK)
        return false;
    path = static_cast<const char*>(dlg.GetPathName());
    return true;
}

void TvkPenSample::OnCellNotify(NMHDR* nm, LRESULT* result)
{
    *result = 0;
    const int b = int(nm->idFrom) - int(kFirstCell);
    const int i = grid.first + b;
    const bool onEntry = b >= 0 && b < kCells && i < grid.count();
    std::string path;
    switch (nm->code) {
    case CColorSampleView::CodeClick:
        if (!onEntry)
            return;
        grid.selectSample(-1, *this);
        ApplyEntry(i);
        grid.selectSample(i, *this);
        break;
    case CColorSampleView::CodeDelete:
        if (onEntry)
            grid.removeAt(i, *this), UpdateViews();
        break;
    case CColorSampleView::CodeReset:
        // first stays; the update pulls it back into the list.
        grid.selectSample(-1, *this);
        grid.entries.clear();
        pens::appendBuiltInPenSamples(grid.entries);
        UpdateViews();
        break;
    case CColorSampleView::CodeLoad:
    case CColorSampleView::CodeReplace:
    case CColorSampleView::CodeSave:
        if (!RunFileDialog(nm->code != CColorSampleView::CodeSave, path))
            return;
        tvcolor::runSampleFileCommand(grid, *this, nm->code, path);
        UpdateViews();
        SetFolderFromDialog(path);
        break;
    default: break;
    }
}

bool TvkPenSample::SavePenSampleFile()
{
    if (tvcolor::saveColorSampleFile(SampleFilePath(), grid.entries))
        return true;
    if (report)
        report(pen_sample_page::kCannotSave);
    return false;
}

void TvkPenSample::OnDestroy()
{
    if (!saved_) {
        saved_ = true;
        if (storeFolder)
            storeFolder(folder_);
        SavePenSampleFile();
    }
    Default();
}

LRESULT TvkPenSample::OnHelpHitTest(WPARAM, LPARAM lp)
{
    const int id = PaletteControlAt(this, lp);
    if (id <= 0)
        return 0x20000 + kTemplate;
    if (id >= int(kFirstCell) && id <= int(kLastCell))
        return 0x10000 + kFirstCell;
    return 0x10000 + id;
}

bool TvkPenSample::OnCellTip(NMHDR* nm, LRESULT* result)
{
    auto* tt = reinterpret_cast<TOOLTIPTEXTA*>(nm);
    if (!(tt->uFlags & TTF_IDISHWND))
        return false;
    int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(nm->idFrom));
    if (id >= int(kFirstCell) && id <= int(kLastCell))
        id = int(kFirstCell);
    tt->szText[0] = '\0';
    tt->lpszText = tt->szText;
    if (id > 0)
        ::LoadStringA(AfxGetResourceHandle(), UINT(id), tt->szText, int(sizeof tt->szText));
    *result = 0;
    return true;
}
