/*
 * Lists the image files of one folder and makes the chosen one the panel's texture. FillFileList
 * rebuilds the list from folder_; SelectFile loads the selected file, copies it into image_ and
 * gives that copy to the preview and the panel. The page owns image_, which stays through changes
 * of folder until another file has loaded. Finding and loading files, choosing a folder and
 * storing it go through function hooks, and the step of an unset hook is left out.
 */
#include "ui/color/pages/TvkColorTexture.h"

#include <algorithm>
#include <cstring>

#include "engine/bitmap/FBitmap.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "ui/color/box/TvkColorPicker.h"
#include "ui/color/box/TvkColorSample.h"
#include "ui/color/model/FolderText.h"
#include "ui/color/model/TextureImage.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/palettes/CmdPanelTools.h"

namespace texture_page {

void place(CWnd& w, int x, int y, int cx, int cy)
{
    if (w.m_hWnd)
        ::SetWindowPos(w.m_hWnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace texture_page

// FillFileList asks findFiles for each of these in turn. ImageFilter spells out its own patterns,
// so a new extension belongs in both places.
const char* const TvkColorTexture::kExtensions[10] = {"qvf", "bmp", "gif", "jpg", "pcd",
                                                      "pcx", "png", "psd", "tga", "tif"};

std::function<int(const char*, const char*, std::vector<std::string>&)> TvkColorTexture::findFiles;
// The caller owns the returned image; SelectFile deletes it after copying.
std::function<QV::FBitmap*(const char*)> TvkColorTexture::loadImage;

std::string TvkColorTexture::ImageFilter()
{
    static const char* const kPairs[][2] = {
        {"すべてのファイル形式", "*.qvf;*.bmp;*.gif;*.jpg;*.pcd;*.pcx;*.png;*.psd;*.tga;*.tif"},
        {"QVF Brimlow Image Format", "*.qvf"},
        {"BMP ﾏｲｸﾛｿﾌﾄ ｳｨﾝﾄﾞｳｽﾞﾋﾞｯﾄﾏｯﾌﾟ", "*.bmp"},
        {"GIF ｸﾞﾗﾌｨｯｸｽ ｲﾝﾀｰﾁｪﾝｼﾞ ﾌｫｰﾏｯﾄ", "*.gif"},
        {"JPG ｸﾞﾗﾌｨｯｸｽ ｲﾝﾀｰﾁｪﾝｼﾞ ﾌｫｰﾏｯﾄ", "*.jpg"},
        {"PCD ｺﾀﾞｯｸﾌｫﾄCD", "*.pcd"},
        {"PCX Zsoft PCﾍﾟｲﾝﾄﾌﾞﾗｼ", "*.pcx"},
        {"PNG ﾎﾟｰﾀﾌﾞﾙﾈｯﾄﾜｰｸ ｸﾞﾗﾌｨｯｸｽ", "*.png"},
        {"PSD Adobe Photoshop ｲﾒｰｼﾞﾌｧｲﾙ ﾌｫｰﾏｯﾄ", "*.psd"},
        {"TGA Truevision ｲﾒｰｼﾞﾌｧｲﾙ ﾌｫｰﾏｯﾄ", "*.tga"},
        {"TIFF ﾀｸﾞｲﾒｰｼﾞﾌｧｲﾙﾌｫｰﾏｯﾄ", "*.tif"},
    };
    std::string out;
    bool first = true;
    for (const auto& pair : kPairs) {
        // Labels after the first are padded with spaces to 37 bytes, not characters: one of 24
        // bytes gets 13 more. A longer label stays as it is.
        std::string label = pair[0];
        if (!first && label.size() < 37)
            label.append(37 - label.size(), ' ');
        first = false;
        out += label;
        out += '|';
        out += pair[1];
        out += '|';
    }
    // Each pair already ends with a bar, so this one makes the double bar that closes an MFC-style
    // filter string.
    out += '|';
    return out;
}

FW_MESSAGES(TvkColorTexture)
{
    return {
        fw::control(LBN_SELCHANGE, IdList, &TvkColorTexture::SelectFile),
        fw::command(IdRegister, &TvkColorTexture::RegisterSample),
        fw::command(CmdChooseFolder, &TvkColorTexture::ChooseFolder),
        fw::command(CmdResetFolder, &TvkColorTexture::ResetFolder),
        fw::on<WM_RBUTTONUP>(&TvkColorTexture::OnRButtonUp),
        fw::on<WM_DESTROY>(&TvkColorTexture::OnDestroy),
        fw::on<fw::WM_HELPHITTEST>(&TvkColorTexture::OnHelpHitTest),
    };
}

TvkColorTexture::TvkColorTexture() : CPaletteDialog(kTemplate)
{
    folder_ = TvkColorSample::programFolder() + "Texture\\";
}

TvkColorTexture::~TvkColorTexture()
{
    delete image_;
}

bool TvkColorTexture::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    preview.SubclassDlgItem(IdPreview, this);
    texture_page::place(preview, 2, 2, 103, 105);
    files.SubclassDlgItem(IdList, this);
    texture_page::place(files, 110, 27, 149, 80);
    registerButton.SubclassDlgItem(IdRegister, this);
    registerButton.SetIcon(TvkColorPicker::kRegisterIcon, 238, 2);
    folderLabel.SubclassDlgItem(IdFolder, this);
    texture_page::place(folderLabel, 110, 2, 126, 20);
    FillFileList();
    return true;
}

// Returns the number of names the list box accepted; without findFiles the list is just emptied.
int TvkColorTexture::FillFileList()
{
    if (!files.m_hWnd)
        return 0;
    files.ResetContent();
    std::vector<std::string> found;
    if (findFiles)
        for (const char* ext : kExtensions)
            findFiles(folder_.c_str(), ext, found);
    int listed = 0;
    for (const std::string& name : found) {
        std::string path;
        // A name whose full path would not fit is left out.
        if (!tvcolor::joinFolderFile(folder_, name, path))
            continue;
        if (files.AddString(name.c_str()) >= 0)
            ++listed;
    }
    // ResetContent dropped the selection, so the remembered name is looked up again. SetCurSel
    // sends no LBN_SELCHANGE: the file is not reloaded, and image_ stays even when the name is
    // gone.
    if (!name_.empty()) {
        const int at = int(files.SendMessage(LB_FINDSTRING, 0, reinterpret_cast<LPARAM>(name_.c_str())));
        if (at < 0)
            name_.clear();
        else
            files.SetCurSel(at);
    }
    if (folderLabel.m_hWnd)
        folderLabel.SetWindowText(tvcolor::folderLabel(folder_).c_str());
    return listed;
}

void TvkColorTexture::SelectFile()
{
    const int sel = files.m_hWnd ? files.GetCurSel() : -1;
    if (sel < 0) {
        preview.SetBitmap(nullptr);
        if (tools_)
            tools_->SetTexture(nullptr);
        return;
    }
    CString text;
    files.GetText(sel, text);
    name_ = static_cast<const char*>(text);
    std::string path;
    // From here until the copy exists, a failure leaves the old image in the preview and the
    // panel, though name_ already holds the new name.
    if (!tvcolor::joinFolderFile(folder_, name_, path) || !loadImage)
        return;
    QV::FBitmap* loaded = loadImage(path.c_str());
    if (!loaded)
        return;
    // The new image is made before the old one goes.
    QV::FBitmap* copy = tvcolor::textureCopy16(loaded);
    delete loaded;
    if (!copy)
        return;
    QV::FBitmap* old = image_;
    image_ = copy;
    preview.SetBitmap(image_);
    if (tools_)
        tools_->SetTexture(image_);
    // Freed last, once the preview and the panel have been given the new image.
    delete old;
}

void TvkColorTexture::Activate()
{
    if (image_ && tools_)
        tools_->SetTexture(image_);
    FillFileList();
}

void TvkColorTexture::RegisterSample()
{
    if (!image_ || !samples_)
        return;
    // The sample page gets a clone, because image_ is deleted at the next successful selection.
    if (QV::FBitmap* copy = image_->clone(true))
        samples_->AddTexture(copy);
}

bool TvkColorTexture::RunFolderDialog(std::string& path)
{
    return chooseFolder && chooseFolder(folder_, path);
}

void TvkColorTexture::ChooseFolder()
{
    std::string path;
    if (!RunFolderDialog(path))
        return;
    const std::string folder = tvcolor::directoryOf(path);
    // A folder the 260-byte record cannot hold is refused.
    if (folder.empty() || folder.size() >= size_t(tvcolor::kFolderRecordSize))
        return;
    folder_ = folder;
    FillFileList();
}

void TvkColorTexture::ResetFolder()
{
    folder_ = TvkColorSample::programFolder() + "Texture\\";
    FillFileList();
}

void TvkColorTexture::SetFolder(const std::string& text)
{
    // The record also needs room for the closing null, so 259 bytes is the longest folder taken.
    // The list is not refilled here; FillFileList has to run for that.
    if (text.empty() || text.size() >= size_t(tvcolor::kFolderRecordSize))
        return;
    folder_ = text;
}

int TvkColorTexture::GetFolder(char* buffer, int size) const
{
    // The closing null counts: a folder of 7 bytes needs a size of 8 and returns 8. If it does not
    // fit, the buffer is left alone and 0 is returned.
    if (!buffer || size < 1 || folder_.size() >= size_t(size))
        return 0;
    std::memcpy(buffer, folder_.c_str(), folder_.size() + 1);
    return int(folder_.size()) + 1;
}

void TvkColorTexture::OnRButtonUp(UINT, CPoint pt)
{
    if (folderLabel.m_hWnd) {
        CRect label;
        folderLabel.GetWindowRect(&label);
        // The mouse point is in client coordinates, so the label's screen rectangle is converted
        // before the test; the menu's position is converted back for TrackPopupMenu.
        ScreenToClient(&label);
        if (label.PtInRect(pt)) {
            POINT at{label.left, label.bottom + 1};
            ClientToScreen(&at);
            if (HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kMenu))) {
                ::TrackPopupMenu(::GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd,
                                 nullptr);
                ::DestroyMenu(menu);
            }
        }
    }
    Default();
    PaletteOnRButtonUp(this);
}

void TvkColorTexture::OnDestroy()
{
    // Marked before the hook runs, so that a repeated call does not store the folder again.
    if (!stored_ && storeFolder) {
        stored_ = true;
        storeFolder(folder_);
    }
    Default();
}

LRESULT TvkColorTexture::OnHelpHitTest(WPARAM, LPARAM lp)
{
    return PaletteHelpAt(this, lp, kTemplate);
}
