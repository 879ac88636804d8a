/*
 * Converts a chosen image file into a tone layer and gives it to the preview and the panel. The
 * page owns the layer in tone_, while the preview and the panel receive a plain pointer to it.
 * Activate hands the same layer over again when the tab returns, and OnRegisterSample passes a
 * copy to the sample page.
 */
#include "ui/palettes/pens/TvkPenTexture.h"

#include "document/imageio/ImageFileOps.h"
#include "document/win/FileNames.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/pens/FolderList.h"
#include "ui/palettes/pens/ToneImage.h"
#include "ui/palettes/pens/TvkPenSample.h"

namespace pen_texture_page {
const FolderListPage::Ids kIds = {
    TvkPenTexture::IdList,
    TvkPenTexture::IdLabel,
    611,
    TvkPenTexture::CmdChangeFolder,
    TvkPenTexture::CmdResetFolder,
    "Tone\\",
    "すべてのファイル形式|*.qvf;*.bmp;*.gif;*.jpg;*.pcd;*.pcx;*.png;*.psd;*.tga;*.tif|"
    "QVF (*.qvf)|*.qvf|BMP (*.bmp)|*.bmp|GIF (*.gif)|*.gif|JPEG (*.jpg)|*.jpg|PCD (*.pcd)|*.pcd|"
    "PCX (*.pcx)|*.pcx|PNG (*.png)|*.png|PSD (*.psd)|*.psd|TGA (*.tga)|*.tga|TIFF (*.tif)|*.tif||",
    "ﾄｰﾝﾌｫﾙﾀﾞの選択",
};
} // namespace pen_texture_page

FW_MESSAGES(TvkPenTexture)
{
    return {
        fw::control(LBN_SELCHANGE, TvkPenTexture::IdList, &TvkPenTexture::OnSelChange),
        fw::control(BN_CLICKED, TvkPenTexture::IdRegister, &TvkPenTexture::OnRegisterSample),
        fw::command(TvkPenTexture::CmdChangeFolder, &TvkPenTexture::OnChangeFolder),
        fw::command(TvkPenTexture::CmdResetFolder, &TvkPenTexture::OnResetFolder),
    };
}

TvkPenTexture::TvkPenTexture(CmdPanelTools& tools, TvkPenSample& samples)
    : FolderListPage(kTemplate, pen_texture_page::kIds), tools_(tools), samples_(samples)
{
    loadImage = [](const std::string& path) { return loadImageFileAsRgb(path.c_str()); };
}

TvkPenTexture::~TvkPenTexture() = default;

bool TvkPenTexture::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    preview.SubclassDlgItem(IdPreview, this);
    registerButton.SubclassDlgItem(IdRegister, this);
    registerButton.SetIcon(453, 238, 2);
    AttachList({{IdPreview, 2, 2, 103, 105}, {IdList, 110, 27, 149, 80}, {IdLabel, 110, 2, 126, 20}});
    RefreshList();
    return true;
}

std::vector<std::string> TvkPenTexture::ListNames(const std::string& folder)
{
    std::vector<std::string> found;
    // The matches of every extension gather in one list. Names keep their extension, so dots.bmp
    // and dots.png stay apart and OnSelChange has nothing to append.
    for (const char* ext : pens::kToneExtensions)
        findFilesByExtension(folder.c_str(), ext, found);
    return pens::toneListNames(folder, found);
}

void TvkPenTexture::Activate()
{
    // The other pen pages also set the panel's tone source, so this page's tone has to be set
    // again. Without a tone the panel is left as it is.
    if (tone_)
        tools_.SetToneTexture(tone_.get());
    RefreshList();
}

void TvkPenTexture::OnSelChange()
{
    std::string name;
    if (!ChosenName(name)) {
        preview.SetBitmap(nullptr);
        tools_.SetToneTexture(nullptr);
        return;
    }
    const std::string path = GetFolder() + name;
    // From here on an early return keeps the previous tone in the page, the preview and the panel.
    if (path.size() > pens::kMaxPathBytes || !loadImage)
        return;
    std::unique_ptr<QV::FBitmap> image(loadImage(path));
    if (!image)
        return;
    std::unique_ptr<QV::FBitmap16Bit> fresh = pens::toneLayerOf(image.get());
    // The tone layer is a separate object, so the decoded picture can be freed before the switch.
    image.reset();
    if (!fresh)
        return;
    // The old layer lives until the function ends, so the preview and the panel have both moved to
    // the new one before it is deleted.
    std::unique_ptr<QV::FBitmap16Bit> old = std::move(tone_);
    tone_ = std::move(fresh);
    preview.SetBitmap(tone_.get());
    tools_.SetToneTexture(tone_.get());
}

void TvkPenTexture::OnRegisterSample()
{
    // The sample gets its own clone because the next choice in the list destroys tone_.
    if (tone_)
        samples_.AddTexture(tone_->clone(true));
}
