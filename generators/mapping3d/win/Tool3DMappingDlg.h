/*
 * Ties the wizard's controls to a set of settings that is reached through static functions, so it
 * does not belong to any one dialog object. Control, mouse and timer messages arrive in the On
 * handlers, while the model, the bitmaps and the state of the running preview are members. The
 * preview passes let waiting messages run, so a handler can be entered while renderPreview is
 * still on the stack. Code added to a handler must therefore expect the preview members to be in
 * use.
 */
#pragma once
// The 3D mapping generator's dialog: a two-page wizard choosing the shape
// and the picture, then size, angles, repeat and light over a progressive
// preview that restarts when a setting changes.
#include <windows.h>

#include <functional>
#include <vector>

#include "framework/Dialog.h"
#include "generators/common/Render3D.h"
#include "generators/common/win/LightBall.h"
#include "generators/mapping3d/Tool3DMapping.h"
#include "generators/mapping3d/Tool3DMappingData.h"
#include "ui/controls/FCustomSimpleSlider.h"

class Tool3DMappingDlg : public CDialog {
    FW_MESSAGE_MAP(Tool3DMappingDlg, CDialog);

public:
    static constexpr UINT kTemplate = 316;
    enum Id : int {
        IdLayoutArea = 3630,
        IdPage0Frame = 3631,
        IdPage1Frame = 3632,
        IdDefaults = 3633,
        IdFile = 3634,
        IdBack = 3635,
        IdNext = 3636,
        // The shape buttons take consecutive ids, so an id less IdFirstShape gives 0 to 7, which
        // fits the eight slots of buttonBitmaps_. For example 3640 - 3637 = 3. Keep the range and
        // the array the same length.
        IdFirstShape = 3637,
        IdLastShape = 3644,
        IdShapeList = 3646,
        IdPictureFile = 3648,
        IdPictureColour = 3649,
        IdThumbnail = 3651,
        IdPreview = 3652,
        IdDistanceEdit = 3654,
        IdDistanceSlider = 3655,
        IdHorizontalLabel = 3656,
        IdHorizontalEdit = 3657,
        IdHorizontalSlider = 3658,
        IdVerticalEdit = 3660,
        IdVerticalSlider = 3661,
        IdRepeatLabel = 3662,
        IdRepeatEdit = 3663,
        IdRepeatSlider = 3664,
        IdLightFrame = 3666,
        IdTile = 3667,
        IdShowDocumentSize = 3668,
    };
    // This is a timer id, as its UINT_PTR type and OnTimer's parameter show, and not a delay in
    // milliseconds.
    static constexpr UINT_PTR kRestartTimer = 1000;
    static constexpr int kFirstBitmap = 340;

    // The settings of the program run, and the copy of the last preview.
    static QV::Tool3DMappingData& current();
    static QV::Tool3DMappingData& lastPreviewed();
    static void resetForTest();
    // Replaces the message pump of the preview passes (null: the thread's
    // queue is emptied).
    static void setPumpForTest(std::function<void()> pump);

    explicit Tool3DMappingDlg(CWnd* parent = nullptr);
    ~Tool3DMappingDlg() override;

    void setColors(const QV::Color16& fore, const QV::Color16& back);
    // Both sizes stay 0 until the owner writes them; the constructor takes only the parent window.
    int documentWidth = 0;
    int documentHeight = 0;

    // The full-size render of the current settings.
    QV::Render3D::Outcome renderFinal(const QV::Render3D::Cancelled& cancelled,
                                      const std::function<void(int rows)>& rowsDone);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

    void OnNext();
    void OnBack();
    void OnDefaults();
    void OnFile();
    void OnShapeButton(UINT id);
    void OnShapeList();
    void OnEdit(UINT id);
    void OnTile();
    void OnShowDocumentSize();
    void OnPictureFile();
    void OnPictureColour();
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);

    // The preview: four passes at 1/8, 1/4, 1/2 and full resolution.
    void renderPreview();
    void setupModel(int size);
    void loadTexture();

    int page() const { return page_; }
    int previewStep() const { return previewStep_; }
    bool previewRunning() const { return previewRunning_; }
    bool textureLoadFailed() const { return textureLoadFailed_; }
    int passesShown() const { return passesShown_; }
    // Hands out the live model and not a copy. A change made through it does not by itself restart
    // the preview.
    QV::Tool3DMapping& model() { return model_; }
    const QV::Rect& lightSquare() const { return ball_.square(); }
    SIZE previewSize() const { return SIZE{previewWidth_, previewHeight_}; }

private:
    void movePages();
    void showPage(int page);
    void updateControls();
    void updateButtons();
    void stopTimer();
    void finish(int result);
    void pump();
    void paintPreviewParts(HDC dc);
    void repaintPreview();
    void setEdit(int id, int value);
    void setSlider(FCustomSimpleSlider& slider, int value);
    void recreateThumbnail();
    void redrawBall();
    void setLightFromPoint(POINT p);
    // Returns a reference, so it has no way to report an unknown id; pass only the id of an edit
    // that has a slider.
    FCustomSimpleSlider& sliderFor(int editId);

    int page_ = 0;
    HBITMAP buttonBitmaps_[8] = {};
    FCustomSimpleSlider distanceSlider_, horizontalSlider_, verticalSlider_, repeatSlider_;
    QV::Color16 foreColor_{0, 0, 0, 0xFFFF};
    QV::Color16 backColor_{0, 0, 0, 0xFFFF};
    // A bare GDI handle frees nothing when it is overwritten or goes out of scope. Whoever
    // replaces this bitmap, preview_ or an entry of buttonBitmaps_ has to delete the old one.
    HBITMAP thumbnail_ = nullptr;
    int thumbWidth_ = 0, thumbHeight_ = 0;
    HBITMAP preview_ = nullptr;
    int previewWidth_ = 0, previewHeight_ = 0;
    std::vector<uint8_t> previewImage_;
    generators::LightBall ball_;
    bool draggingLight_ = false;
    bool textureLoadFailed_ = false;
    bool initialised_ = false;
    UINT_PTR previewTimer_ = 0;
    int previewStep_ = 0;
    QV::Tool3DMapping model_;
    bool previewRunning_ = false;
    bool updating_ = false;
    int passesShown_ = 0;
};
