#include "ui/color/box/TvkColorSample.h"

#include <memory>

#include "engine/bitmap/FBitmapGrad.h"
#include "framework/App.h"
#include "ui/color/model/ColorStep.h"
#include "ui/color/model/FolderText.h"
#include "ui/color/box/SampleFileCommand.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/palettes/CmdPanelTools.h"

namespace {

const char kFilter[] = "ｶﾗｰｻﾝﾌﾟﾙ(*.TVC)|*.TVC||";
const char kLoadTitle[] = "ｶﾗｰｻﾝﾌﾟﾙ読み込み";
const char kSaveTitle[] = "ｶﾗｰｻﾝﾌﾟﾙ保存";
const char kCannotSave[] = "ｶﾗｰｻﾝﾌﾟﾙを保存できませんでした。";

std::string moduleFolder()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return tvcolor::directoryOf(path);
}

} // namespace

std::function<std::string()> TvkColorSample::programFolder = moduleFolder;

FW_MESSAGES(TvkColorSample)
{
    return {
        fw::on<WM_DESTROY>(&TvkColorSample::OnDestroy),
        fw::on<fw::WM_HELPHITTEST>(&TvkColorSample::OnHelpHitTest),
        fw::tooltip(&TvkColorSample::OnCellTip),
        fw::notify_range(CColorSampleView::CodeClick, kFirstCell, kLastCell, &TvkColorSample::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeDelete, kFirstCell, kLastCell, &TvkColorSample::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeReset, kFirstCell, kLastCell, &TvkColorSample::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeLoad, kFirstCell, kLastCell, &TvkColorSample::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeSave, kFirstCell, kLastCell, &TvkColorSample::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeReplace, kFirstCell, kLastCell, &TvkColorSample::OnCellNotify),
    };
}

TvkColorSample::TvkColorSample() : SampleCellsDialog(kTemplate, {242, 3, 6, 19, 20}) {}

TvkColorSample::~TvkColorSample() = default;

std::string TvkColorSample::SampleFilePath() const { return programFolder() + "Env\\ColSample.dat"; }

bool TvkColorSample::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    folder_ = programFolder() + "Env\\";
    AttachCells();
    startup = tvcolor::loadStartupSamples(SampleFilePath(), grid.entries);
    UpdateViews();
    return true;
}

void TvkColorSample::AddColor(uint8_t red, uint8_t green, uint8_t blue)
{
    grid.append(tvcolor::registeredColour(red, green, blue), *this);
}

void TvkColorSample::AddTexture(QV::FBitmap* image)
{
    auto entry = std::make_unique<tvcolor::CColorTexture>(image);
    // An image whose thumbnail cannot be made is not added.
    if (entry->hasImage())
        grid.append(std::move(entry), *this);
}

void TvkColorSample::AddGradient(const tvcolor::GradientSettings& g)
{
    grid.append(std::make_unique<tvcolor::CColorGrad>(g.endA, g.endB, g.backAndForth, g.middle, g.ratio, g.repeat,
                                                      g.distortion, g.shape, g.colourModel),
                *this);
}

void TvkColorSample::ResetToDefaults()
{
    grid.resetToBuiltIns(*this);
    UpdateViews();
    folder_ = programFolder() + "Env\\";
    if (storeFolder)
        storeFolder(folder_);
}

void TvkColorSample::SetFolderFromDialog(const std::string& path)
{
    const std::string folder = tvcolor::directoryOf(path);
    if (folder.empty() || folder.size() >= size_t(tvcolor::kFolderRecordSize))
        return;
    folder_ = folder;
    // The window-state store is written before the palettes go: the record
    // follows every change.
    if (storeFolder)
        storeFolder(folder_);
}

void TvkColorSample::SetFolder(const std::string& text)
{
    if (!text.empty() && text.size() < size_t(tvcolor::kFolderRecordSize))
        folder_ = text;
}

void TvkColorSample::ApplyEntry(int index)
{
    tvcolor::CColorBase* entry = grid.entries[size_t(index)].get();
    switch (tvcolor::clickApplies(*entry)) {
    case tvcolor::ClickApply::DrawingColour: {
        const QV::Color16 c = static_cast<tvcolor::CColorSimple*>(entry)->colour;
        if (tools_)
            tools_->SetColor(c);
        tvcolor::recordColourStep(c);
        break;
    }
    case tvcolor::ClickApply::Gradient:
        if (tools_)
            if (QV::FBitmapGrad* node = static_cast<tvcolor::CColorGrad*>(entry)->makePaintSource())
                tools_->SetGradientBitmap(node);
        break;
    case tvcolor::ClickApply::Texture:
        if (tools_)
            tools_->SetTexture(static_cast<tvcolor::CColorTexture*>(entry)->image);
        break;
    case tvcolor::ClickApply::Nothing: break;
    }
}

bool TvkColorSample::RunFileDialog(bool open, std::string& path)
{
    if (chooseFile)
        return chooseFile(open, path);
    CFileDialog dlg(open, "TVC", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
    dlg.m_ofn.lpstrTitle = open ? kLoadTitle : kSaveTitle;
    dlg.m_ofn.lpstrInitialDir = folder_.c_str();
    if (dlg.DoModal() != IDOK)
        return false;
    path = static_cast<const char*>(dlg.GetPathName());
    return true;
}

void TvkColorSample::OnCellNotify(NMHDR* nm, LRESULT* result)
{
    *result = 0;
    const int b = int(nm->idFrom) - int(kFirstCell);
    const int i = grid.first + b;
    const bool onEntry = b >= 0 && b < tvcolor::SampleGrid::kCells && i < grid.count();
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
        grid.resetToBuiltIns(*this);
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

void TvkColorSample::SaveColSampleFile()
{
    if (!tvcolor::saveColorSampleFile(SampleFilePath(), grid.entries) && report)
        report(kCannotSave);
}

void TvkColorSample::OnDestroy()
{
    if (!saved_) {
        saved_ = true;
        if (storeFolder)
            storeFolder(folder_);
        SaveColSampleFile();
    }
    Default();
}

LRESULT TvkColorSample::OnHelpHitTest(WPARAM, LPARAM lp)
{
    POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
    HWND child = ::ChildWindowFromPointEx(m_hWnd, pt, CWP_SKIPINVISIBLE);
    if (!child || child == m_hWnd)
        return 0x20000 + kTemplate;
    const int id = ::GetDlgCtrlID(child);
    if (id >= int(kFirstCell) && id <= int(kLastCell))
        return 0x10000 + kFirstCell;
    return 0x10000 + id;
}

UINT TvkColorSample::TipStringOf(int controlId)
{
    if (controlId >= int(kFirstCell) && controlId <= int(kLastCell))
        return kFirstCell;
    return controlId > 0 ? UINT(controlId) : 0;
}

bool TvkColorSample::OnCellTip(NMHDR* nm, LRESULT* result)
{
    auto* tt = reinterpret_cast<TOOLTIPTEXTA*>(nm);
    if (!(tt->uFlags & TTF_IDISHWND))
        return false;
    const UINT id = TipStringOf(::GetDlgCtrlID(reinterpret_cast<HWND>(nm->idFrom)));
    tt->szText[0] = '\0';
    tt->lpszText = tt->szText;
    if (id != 0)
        ::LoadStringA(AfxGetResourceHandle(), id, tt->szText, int(sizeof tt->szText));
    *result = 0;
    return true;
}
