#pragma once
// The texture page: the image files of a texture folder; the chosen one,
// copied to 16-bit RGB, is previewed and becomes the panel's texture paint
// source. The folder lives in the window-state store between runs.
#include <functional>
#include <string>
#include <vector>

#include "ui/color/pages/ToneViews.h"
#include "ui/controls/CmdButtons.h"
#include "ui/controls/PaletteDialog.h"

namespace QV {
class FBitmap;
}
class CmdPanelTools;
class TvkColorSample;

class TvkColorTexture : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkColorTexture, CPaletteDialog);

public:
    static constexpr UINT kTemplate = 137;
    static constexpr UINT kMenu = 610;
    static constexpr UINT IdPreview = 1200;
    static constexpr UINT IdRegister = 1202;
    static constexpr UINT IdList = 1203;
    static constexpr UINT IdFolder = 1204;
    static constexpr UINT CmdResetFolder = 34983;
    static constexpr UINT CmdChooseFolder = 34985;
    // The image types listed, in this order.
    static const char* const kExtensions[10];
    // The folder dialog's filter text: label and pattern pairs, each field
    // followed by '|', one more ending it.
    static std::string ImageFilter();

    TvkColorTexture();
    ~TvkColorTexture() override;

    bool OnInitDialog() override;
    void SetTools(CmdPanelTools* tools) { tools_ = tools; }
    void SetSamples(TvkColorSample* samples) { samples_ = samples; }

    int FillFileList();
    void SelectFile();
    void Activate();
    void RegisterSample();
    void ChooseFolder();
    void ResetFolder();
    void SetFolder(const std::string& text);
    const std::string& GetFolder() const { return folder_; }
    // The folder into a buffer of 260 bytes; its length plus one, 0 when
    // it does not fit.
    int GetFolder(char* buffer, int size) const;
    QV::FBitmap* CurrentImage() const { return image_; }
    const std::string& CurrentName() const { return name_; }

    void OnRButtonUp(UINT flags, CPoint pt);
    void OnDestroy();
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);

    // The program's seams: the files of a folder with an extension (added
    // to names), an image file read as 8-bit RGB (null on failure, the
    // caller's), and the folder dialog (the chosen file path, false for
    // Cancel). Set by the application; tests replace them.
    static std::function<int(const char* folder, const char* ext, std::vector<std::string>& names)> findFiles;
    static std::function<QV::FBitmap*(const char* path)> loadImage;
    std::function<bool(const std::string& folder, std::string& path)> chooseFolder;
    // Where the folder record goes at the end (may be empty).
    std::function<void(const std::string& folder)> storeFolder;

    CTextureView preview;
    CListBox files;
    CToolButton registerButton;
    CStatic folderLabel;

private:
    bool RunFolderDialog(std::string& path);

    CmdPanelTools* tools_ = nullptr;
    TvkColorSample* samples_ = nullptr;
    QV::FBitmap* image_ = nullptr;
    std::string name_;
    std::string folder_;
    bool stored_ = false;
};
