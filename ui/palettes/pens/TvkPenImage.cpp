/*
 * Puts a file picked from the image folder to use as the hose's picture and lets the scroll bar
 * choose which frame the preview shows. OnSelChange rebuilds the path that ListNames shortened,
 * loads it through readDocument and gives the same pointer to the panel, its character pen and the
 * preview. The page deletes the former picture itself, so all of these must have moved to the new
 * one first.
 */
#include "ui/palettes/pens/TvkPenImage.h"

#include <algorithm>

#include "document/win/DocumentFileWin.h"
#include "document/win/FileNames.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/controls/ScrollStep.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/pens/FolderList.h"

namespace pen_image_page {
const FolderListPage::Ids kIds = {
    TvkPenImage::IdList, TvkPenImage::IdLabel, 614, TvkPenImage::CmdChangeFolder, TvkPenImage::CmdResetFolder,
    "Image\\",           "すべてのファイル形式|*.qvf|ｲﾒｰｼﾞﾎｰｽﾃﾞｰﾀ (*.qvf)||", "ｲﾒｰｼﾞﾎｰｽﾌｫﾙﾀﾞの選択",
};
} // namespace pen_image_page

FW_MESSAGES(TvkPenImage)
{
    return {
        fw::control(LBN_SELCHANGE, TvkPenImage::IdList, &TvkPenImage::OnSelChange),
        fw::on<WM_SHOWWINDOW>(&TvkPenImage::OnShowWindow),
        fw::on<WM_HSCROLL>(&TvkPenImage::OnHScroll),
        fw::command(TvkPenImage::CmdChangeFolder, &TvkPenImage::OnChangeFolder),
        fw::command(TvkPenImage::CmdResetFolder, &TvkPenImage::OnResetFolder),
    };
}

TvkPenImage::TvkPenImage(CmdPanelTools& tools) : FolderListPage(kTemplate, pen_image_page::kIds), tools_(tools)
{
    readDocument = [](const std::string& path) { return readDocumentTree(path.c_str(), 1); };
}

bool TvkPenImage::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    scroll.SubclassDlgItem(IdScroll, this);
    preview.SubclassDlgItem(IdPreview, this);
    preview.tools = &tools_;
    AttachList(
        {{IdPreview, 4, 3, 84, 80}, {IdScroll, 4, 87, 84, 17}, {IdList, 93, 27, 165, 78}, {IdLabel, 95, 2, 165, 20}});
    // With the range 0 to 0 the bar has nowhere to go until a file is chosen.
    scroll.SetScrollRange(0, 0);
    RefreshList();
    return true;
}

std::vector<std::string> TvkPenImage::ListNames(const std::string& folder)
{
    std::vector<std::string> found;
    findFilesByExtension(folder.c_str(), "qvf", found);
    return pens::imageListNames(folder, found);
}

void TvkPenImage::OnSelChange()
{
    std::string name;
    if (!ChosenName(name))
        return;
    // The list holds bare names, so "Hose" needs the folder in front and ".qvf" behind. A path
    // that is too long skips the load and is then treated like a failed one.
    const std::string path = GetFolder() + name + ".qvf";
    // The new picture is loaded before the old one goes; a failed load
    // empties the hose before the old picture is deleted.
    QV::FBitmap* fresh = path.size() <= pens::kMaxPathBytes && readDocument ? readDocument(path) : nullptr;
    QV::FBitmap* old = tools_.hoseImage;
    tools_.hoseImage = fresh;
    if (tools_.charPen)
        tools_.charPen->setSource(fresh);
    preview.SetSource(fresh);
    delete old;
    // Four frames give positions 0 to 3. The range is set without a redraw because SetScrollPos
    // redraws the bar next.
    scroll.SetScrollRange(0, preview.GetCount() - 1, false);
    scroll.SetScrollPos(0, true);
}

void TvkPenImage::OnShowWindow(BOOL show, UINT)
{
    Default();
    if (show)
        RefreshList();
}

void TvkPenImage::OnHScroll(UINT code, UINT pos, CScrollBar*)
{
    int lo = 0, hi = 0;
    scroll.GetScrollRange(&lo, &hi);
    // The upper limit is applied first and the lower one last, so lo wins if hi is below it. With
    // a range of 0 to 3, a step to 5 ends at 3.
    const int p = std::max(lo, std::min(scrollStep(int(code), scroll.GetScrollPos(), int(short(pos)), hi), hi));
    scroll.SetScrollPos(p, true);
    preview.SetCurrent(p);
}
