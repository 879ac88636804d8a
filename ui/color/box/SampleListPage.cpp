/*
 * Shows a sample list through a fixed set of cells and turns each cell notification into an index
 * in that list. The derived page supplies the start-up read, the built-in list and the effect of a
 * click. OnInitDialog reads the collection and OnDestroy writes it back. The folder for the file
 * dialogs goes to storeFolder after a reset, after a file command and at the end; SetFolder takes
 * one in without passing it on.
 */
#include "ui/color/box/SampleListPage.h"

#include <memory>

#include "framework/App.h"
#include "ui/color/box/SampleFileCommand.h"
#include "ui/color/model/FolderText.h"
#include "ui/controls/PaletteHandlers.h"

namespace {

std::string moduleFolder()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return tvcolor::directoryOf(path);
}

// The cells of every sample page lie within these ids; a page takes only
// its own.
constexpr UINT kLowestCell = 1011;
constexpr UINT kHighestCell = 1307;

} // namespace

// A replacement must return a folder that ends in a backslash, since "Env\\" is appended to it as
// it stands.
std::function<std::string()> SampleListPage::programFolder = moduleFolder;

FW_MESSAGES(SampleListPage)
{
    return {
        fw::on<WM_DESTROY>(&SampleListPage::OnDestroy),
        fw::on<fw::WM_HELPHITTEST>(&SampleListPage::OnHelpHitTest),
        fw::tooltip(&SampleListPage::OnCellTip),
        fw::notify_range(CColorSampleView::CodeClick, kLowestCell, kHighestCell, &SampleListPage::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeDelete, kLowestCell, kHighestCell, &SampleListPage::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeReset, kLowestCell, kHighestCell, &SampleListPage::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeLoad, kLowestCell, kHighestCell, &SampleListPage::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeSave, kLowestCell, kHighestCell, &SampleListPage::OnCellNotify),
        fw::notify_range(CColorSampleView::CodeReplace, kLowestCell, kHighestCell, &SampleListPage::OnCellNotify),
    };
}

SampleListPage::SampleListPage(UINT templateId, const Layout& layout, const Files& files)
    : SampleCellsDialog(templateId, layout), files_(files)
{
}

SampleListPage::~SampleListPage() = default;

std::string SampleListPage::SampleFilePath() const { return programFolder() + "Env\\" + files_.envName; }

bool SampleListPage::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    // This overwrites a folder given earlier, so SetFolder has an effect only once the dialog is
    // initialised.
    folder_ = programFolder() + "Env\\";
    AttachCells();
    startup = LoadStartup(SampleFilePath());
    UpdateViews();
    return true;
}

void SampleListPage::AddTexture(QV::FBitmap* image)
{
    auto entry = std::make_unique<tvcolor::CColorTexture>(image);
    // An image whose thumbnail cannot be made is not added.
    if (entry->hasImage())
        grid.append(std::move(entry), *this);
}

void SampleListPage::ResetToDefaults()
{
    RestoreBuiltIns();
    // Set before UpdateViews, so that the cells are filled from the top of the list; the reset in
    // the cells' menu leaves it alone.
    grid.first = 0;
    UpdateViews();
    folder_ = programFolder() + "Env\\";
    if (storeFolder)
        storeFolder(folder_);
}

void SampleListPage::SetFolder(const std::string& text)
{
    // An empty or overlong text keeps the present folder. The length must stay below the record
    // size, which leaves at least one byte of the record over.
    if (!text.empty() && text.size() < size_t(tvcolor::kFolderRecordSize))
        folder_ = text;
}

void SampleListPage::SetFolderFromDialog(const std::string& path)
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

bool SampleListPage::RunFileDialog(bool open, std::string& path)
{
    if (chooseFile)
        return chooseFile(open, path);
    CFileDialog dlg(open, files_.extension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, files_.filter, this);
    dlg.m_ofn.lpstrTitle = open ? files_.loadTitle : files_.saveTitle;
    // The dialog holds a pointer into folder_, so the string must not change until DoModal
    // returns; SetFolderFromDialog runs only after that.
    dlg.m_ofn.lpstrInitialDir = folder_.c_str();
    if (dlg.DoModal() != IDOK)
        return false;
    path = static_cast<const char*>(dlg.GetPathName());
    return true;
}

void SampleListPage::OnCellNotify(NMHDR* nm, LRESULT* result)
{
    *result = 0;
    if (nm->idFrom < layout_.firstCell || nm->idFrom > LastCell())
        return;
    const int b = int(nm->idFrom) - int(layout_.firstCell);
    // Cells count from the first shown entry: with grid.first at 12, the third cell (b = 2) stands
    // for entry 14. In a list of 14 entries that cell is empty and onEntry is false.
    const int i = grid.first + b;
    const bool onEntry = i < grid.count();
    std::string path;
    switch (nm->code) {
    case CColorSampleView::CodeClick:
        if (!onEntry)
            return;
        // The old mark goes before the entry is applied and the new one is set last, so a
        // selection cleared while the entry is applied does not take the new mark with it.
        grid.selectSample(-1, *this);
        ApplyEntry(i);
        grid.selectSample(i, *this);
        break;
    case CColorSampleView::CodeDelete:
        if (onEntry)
            grid.removeAt(i, *this), UpdateViews();
        break;
    case CColorSampleView::CodeReset:
        // The first shown row stays where the list allows.
        RestoreBuiltIns();
        UpdateViews();
        break;
    case CColorSampleView::CodeLoad:
    case CColorSampleView::CodeReplace:
    case CColorSampleView::CodeSave:
        // The file commands ignore the index and so work from an empty cell too. Cancel leaves
        // before the list or the folder is touched; after a chosen path the folder is remembered
        // even if the file failed.
        if (!RunFileDialog(nm->code != CColorSampleView::CodeSave, path))
            return;
        tvcolor::runSampleFileCommand(grid, *this, nm->code, path);
        UpdateViews();
        SetFolderFromDialog(path);
        break;
    default: break;
    }
}

bool SampleListPage::SaveSampleFile()
{
    if (tvcolor::saveColorSampleFile(SampleFilePath(), grid.entries))
        return true;
    if (report)
        report(files_.cannotSave);
    return false;
}

void SampleListPage::OnDestroy()
{
    // The flag is never cleared, so the folder and the collection are stored at the first
    // WM_DESTROY only.
    if (!saved_) {
        saved_ = true;
        if (storeFolder)
            storeFolder(folder_);
        SaveSampleFile();
    }
    Default();
}

LRESULT SampleListPage::OnHelpHitTest(WPARAM, LPARAM lp)
{
    const int id = PaletteControlAt(this, lp);
    // The two answers lie in separate ranges: no control gives the page's template, such as
    // 0x20086 for template 134, and a control gives 0x10000 plus its tip's string id.
    if (id <= 0)
        return 0x20000 + TemplateId();
    return 0x10000 + TipStringOf(id, layout_.firstCell, LastCell());
}

UINT SampleListPage::TipStringOf(int controlId, UINT firstCell, UINT lastCell)
{
    if (controlId >= int(firstCell) && controlId <= int(lastCell))
        return firstCell;
    return controlId > 0 ? UINT(controlId) : 0;
}

bool SampleListPage::OnCellTip(NMHDR* nm, LRESULT* result)
{
    return showStringTableTip(nm, result,
                              [this](int id) { return int(TipStringOf(id, layout_.firstCell, LastCell())); });
}
