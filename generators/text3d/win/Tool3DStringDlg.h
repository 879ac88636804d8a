#pragma once
// The 3D text wizard: page 1 takes the text, the font, the slant and the
// picture the letters wear; page 2 previews progressively (1/8, 1/4, 1/2,
// full) and takes size, angles, thickness, picture size, light, tiling and
// the document outline, with the defaults and the preset files. It edits
// the program's current 3D text settings directly.
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmapMLT.h"
#include "framework/Dialog.h"
#include "generators/common/Picture3D.h"
#include "generators/common/win/LightBall.h"
#include "generators/text3d/TextRender.h"
#include "generators/text3d/Tool3DString.h"
#include "generators/text3d/Tool3DStringData.h"
#include "ui/controls/FCustomSimpleSlider.h"
#include "ui/palettes/text/CFontComboBox.h"

class Tool3DStringDlg : public CDialog {
    FW_MESSAGE_MAP(Tool3DStringDlg, CDialog);

public:
    static constexpr UINT kTemplate = 317;
    static constexpr UINT_PTR kRestartTimer = 1000;
    static constexpr UINT kRestartDelay = 25;
    static constexpr int kPreviewSide = 384;
    enum Id : int {
        IdPage1 = 3680,
        IdPage2 = 3681,
        IdDefaults = 3682,
        IdFile = 3683,
        IdBack = 3684,
        IdNext = 3685,
        IdTextLabel = 3686,
        IdText = 3687,
        IdFontLabel = 3688,
        IdFont = 3689,
        IdItalic = 3690,
        IdPictureGroup = 3691,
        IdPictureFile = 3692,
        IdPictureColour = 3693,
        IdPictureLabel = 3694,
        IdThumbnail = 3695,
        IdPreview = 3696,
        IdDistance = 3698,
        IdDistanceSlider = 3699,
        IdHorizontal = 3701,
        IdHorizontalSlider = 3702,
        IdVertical = 3704,
        IdVerticalSlider = 3705,
        IdThickness = 3707,
        IdThicknessSlider = 3708,
        IdRepeatLabel = 3709,
        IdRepeat = 3710,
        IdRepeatSlider = 3711,
        IdBallPlace = 3713,
        IdTile = 3714,
        IdShowDocumentSize = 3715,
    };

    explicit Tool3DStringDlg(CWnd* parent = nullptr);
    ~Tool3DStringDlg() override;

    // The command panel's colours; only the drawing colour is used.
    void setColors(QV::Color16 drawing, QV::Color16 background);
    // Hands the current settings to the renderer for a nominal size.
    void setupModel(int nominal);
    // Starts a preview, or cancels the running one and arms the restart timer.
    void renderPreview();
    // The final render at the document's scale: the layer cropped to the
    // letters and placed on the document, or null (see finalStatus).
    std::unique_ptr<QV::FBitmapRGB> renderFinal(const std::function<bool()>& cancelled,
                                                const std::function<void(int, int)>& rowsDone);
    QV::TextRender::Status finalStatus = QV::TextRender::Status::Empty;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

    void OnNext();
    void OnBack();
    void OnDefaults();
    void OnFile();
    void OnTextChange();
    void OnFontEdit();
    void OnFontSelect();
    void OnItalic();
    void OnPictureFile();
    void OnPictureColour();
    void OnNumberEdit(UINT id);
    void OnTile();
    void OnShowDocumentSize();
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);

    // Whether the font name is a family of the list (ASCII case ignored);
    // else the message, page 1 and the focus on the font box.
    bool checkFont();

    int page() const { return page_; }
    bool previewRunning() const { return previewRunning_; }
    int previewStep() const { return previewStep_; }
    int passesDrawn() const { return passesDrawn_; }
    bool textureLoadFailed() const { return textureLoadFailed_; }
    bool restartArmed() const { return timer_; }
    const QV::Tool3DString& model() const { return renderer_; }
    QV::Rect ballSquare() const { return ball_.square(); }

    int docWidth = 0;
    int docHeight = 0;
    // What runs the message queue during a preview: every waiting message
    // unless a test replaces it.
    std::function<void()> pump;

private:
    void updateControls();
    void updateButtons();
    void showPage(int page);
    void loadTexture();
    void drawPass();
    void paintPreviews(HDC dc);
    void setLightFrom(int x, int y);
    void freeAll();
    // Takes the picture from the settings while a pass reads it.
    void retirePicture();
    void finish(int result);
    int numberIndex(int id) const;

    int page_ = 0;
    FCustomSimpleSlider sliders_[5];
    CFontComboBox fontBox_;
    QV::Color16 drawing_{0, 0, 0, 0xFFFF};
    int previewWidth_ = kPreviewSide;
    int previewHeight_ = kPreviewSide;
    HBITMAP previewBitmap_ = nullptr;
    HBITMAP thumbnailBitmap_ = nullptr;
    int thumbnailWidth_ = 0;
    int thumbnailHeight_ = 0;
    std::vector<uint8_t> blockImage_;
    generators::LightBall ball_;
    bool dragging_ = false;
    bool textureLoadFailed_ = false;
    bool initialised_ = false;
    bool fromSlider_ = false;
    QV::Tool3DString renderer_;
    bool previewRunning_ = false;
    int previewStep_ = 8;
    int passesDrawn_ = 0;
    bool timer_ = false;
    // Pictures replaced while a preview pass was on the stack: the pass
    // reads them until it returns.
    std::vector<std::unique_ptr<uint8_t[]>> retired_;
};
