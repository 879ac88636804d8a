#pragma once
// The pen box's image brush page: the native documents of an image folder
// ("Image\" beside the program by default). A chosen file becomes the image
// hose's picture; its layers show as frames in the preview, chosen by the
// scroll bar.
#include "ui/palettes/pens/CCharPenView.h"
#include "ui/palettes/pens/FolderListPage.h"

class CmdPanelTools;

class TvkPenImage : public FolderListPage {
    FW_MESSAGE_MAP(TvkPenImage, FolderListPage);

public:
    static constexpr UINT kTemplate = 172;
    enum Control : UINT { IdList = 1885, IdPreview = 1886, IdScroll = 1887, IdLabel = 1897 };
    enum Command : UINT { CmdChangeFolder = 34987, CmdResetFolder = 34989 };

    explicit TvkPenImage(CmdPanelTools& tools);

    bool OnInitDialog() override;
    // Loads the chosen file as the hose's picture.
    void OnSelChange();
    void OnShowWindow(BOOL show, UINT status);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);

    // Reads a native document; tests may replace it.
    std::function<QV::FBitmap*(const std::string& path)> readDocument;

    CScrollBar scroll;
    CCharPenView preview;

protected:
    std::vector<std::string> ListNames(const std::string& folder) override;

private:
    CmdPanelTools& tools_;
};
