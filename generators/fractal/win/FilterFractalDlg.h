#pragma once
// The fractal generator's dialog: formula, colouring and limits over a
// square preview refined in timer slices, zoomed by clicks and panned by
// dragging.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tiles/Color16.h"
#include "framework/Dialog.h"
#include "generators/common/GeneratorLayer.h"
#include "generators/fractal/FractalParams.h"
#include "generators/fractal/FractalPreview.h"
#include "ui/controls/FCustomSimpleSlider.h"

class FilterFractalDlg : public CDialog {
    FW_MESSAGE_MAP(FilterFractalDlg, CDialog);

public:
    static constexpr UINT kTemplate = 282;
    enum Id : int {
        IdDefaults = 3010,
        IdPreview = 3354,
        IdType = 3355,
        IdIterations = 3356,
        IdColouring = 3357,
        IdConstantRe = 3359,
        IdConstantIm = 3360,
        IdConstantLabel = 3361,
        IdConstantReLabel = 3362,
        IdConstantImLabel = 3363,
        IdFile = 3364,
        IdShowFrame = 3365,
        IdStepSlider = 3366,
        IdStep = 3367,
    };
    static constexpr UINT_PTR kPreviewTimer = 1000;
    static constexpr UINT kTimerPeriod = 250;
    static constexpr DWORD kSliceMs = 176;

    explicit FilterFractalDlg(CWnd* parent = nullptr);

    // The settings of the program run, which the dialog opens with.
    static QV::FractalParams& settings();
    static void resetForTest();
    // The milliseconds the timer slices measure; the tests drive it.
    static std::function<DWORD()>& tickClock();

    // Colour 1 and 2 of the colourings; the base hue is colour 1's.
    void SetColours(const QV::Color16& first, const QV::Color16& second);
    const QV::FractalColours& colours() const { return colours_; }
    // The layer of the current settings at the document's size; null when
    // refused or cancelled.
    std::unique_ptr<QV::GeneratorLayer> RenderResult(const std::function<bool()>& cancelled,
                                                     const std::function<void()>& rowDone) const;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

    void OnTypeChange();
    void OnIterationsChange();
    void OnConstantChange();
    void OnColouringChange();
    void OnStepChange();
    void OnShowFrame();
    void OnDefaults();
    void OnPresetFile();
    void OnTimer(UINT_PTR id);
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnRButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnRButtonUp(UINT flags, CPoint pt);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);

    void EnableConstant();
    void RefreshControls();
    void RestartIfChanged();
    void Recolour();

    const QV::FractalPreview& preview() const { return preview_; }
    bool timerRunning() const { return timer_ != 0; }
    int mouseState() const { return mouseState_; }
    // The preview square in the client area.
    RECT previewRect() const;
    // How many passes were started from block size 8.
    int restarts() const { return restarts_; }
    // The progress bar's drawn length, 0 when erased.
    int progressShown() const { return progressShown_; }

    int docWidth = 1;
    int docHeight = 1;
    FCustomSimpleSlider slider;

private:
    void finish(int result);
    void freeResources();
    void startTimer();
    void stopTimer();
    void leavePan();
    // A setting was edited: the pan ends and the progress bar goes.
    void settingEdited();
    void showImage();
    void paintPreview(HDC dc);
    void paintDragged(HDC dc);
    void paintFrame(HDC dc);
    void drawProgress(HDC dc);
    void eraseProgress();
    void setNumberText(int id, int value);
    void setDoubleText(int id, double value);
    void buttonUp(bool right, UINT flags, CPoint pt);
    bool insidePreview(CPoint pt) const;

    QV::FractalParams started_;
    QV::FractalColours colours_;
    QV::FractalPreview preview_;
    UINT_PTR timer_ = 0;
    int mouseState_ = 0;   // 0 idle, 1 pressed on the preview, 2 dragging
    POINT press_{};
    POINT current_{};
    // The shift of the old image kept on the screen while a pan reuses it.
    POINT panShift_{};
    int sliderGuard_ = 0;
    bool refreshing_ = false;
    int side_ = 0;
    POINT origin_{};
    HBITMAP bitmap_ = nullptr;
    HBITMAP panned_ = nullptr;
    HBRUSH faceBrush_ = nullptr;
    HBRUSH windowBrush_ = nullptr;
    int restarts_ = 0;
    int progressShown_ = 0;
};
