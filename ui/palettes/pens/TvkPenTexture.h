#pragma once
// The pen box's tone page: the images of a tone folder ("Tone\" beside the
// program by default). A chosen image becomes a 16-bit tone layer, shown
// in the preview and handed to the panel as its tone texture; a button
// registers it as a pen sample.
#include <memory>

#include "engine/bitmap/FBitmapNBit.h"
#include "ui/color/pages/ToneViews.h"
#include "ui/controls/CmdButtons.h"
#include "ui/palettes/pens/FolderListPage.h"

class CmdPanelTools;
class TvkPenSample;

class TvkPenTexture : public FolderListPage {
    FW_MESSAGE_MAP(TvkPenTexture, FolderListPage);

public:
    static constexpr UINT kTemplate = 142;
    enum Control : UINT { IdPreview = 1250, IdRegister = 1252, IdList = 1253, IdLabel = 1255 };
    enum Command : UINT { CmdChangeFolder = 34986, CmdResetFolder = 34984 };

    TvkPenTexture(CmdPanelTools& tools, TvkPenSample& samples);
    ~TvkPenTexture() override;

    bool OnInitDialog() override;
    // The pen box's tone tab was chosen: the tone again, then the list.
    void Activate();
    void OnSelChange();
    void OnRegisterSample();
    QV::FBitmap16Bit* Tone() const { return tone_.get(); }

    // Reads an image as RGB; tests may replace it.
    std::function<QV::FBitmap*(const std::string& path)> loadImage;

    CTextureView preview;
    CToolButton registerButton;

protected:
    std::vector<std::string> ListNames(const std::string& folder) override;

private:
    CmdPanelTools& tools_;
    TvkPenSample& samples_;
    std::unique_ptr<QV::FBitmap16Bit> tone_;
};
