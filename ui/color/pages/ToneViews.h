#pragma once
// Small views of paint sources: an image preview fitted to the view, a tone
// gradient, and the tool box's tone switch showing the current pattern.
#include <functional>
#include <memory>

#include "framework/Controls.h"
#include "ui/color/model/ColorSource.h"
#include "ui/color/pages/CSourceView.h"

namespace QV {
class FBitmap;
}

class CTextureView : public CStatic {
    FW_MESSAGE_MAP(CTextureView, CStatic);

public:
    CTextureView() = default;
    ~CTextureView() override;
    CTextureView(const CTextureView&) = delete;
    CTextureView& operator=(const CTextureView&) = delete;

    // Caches the image fitted to the client area on grey (the caller keeps
    // the image); null clears the picture.
    void SetBitmap(QV::FBitmap* image);
    HBITMAP Picture() const { return picture_; }
    void OnPaint();
    void OnLButtonUp(UINT flags, CPoint pt);

private:
    HBITMAP picture_ = nullptr;
};

class CToneGradView : public CSourceView {
public:
    void SetToneGrad(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth, float middle,
                     float ratio, int32_t repeat, int32_t distortion, int32_t shape);
    const tvcolor::CColorToneGrad* ToneGrad() const { return static_cast<const tvcolor::CColorToneGrad*>(Source()); }
};

class CToneView : public CStatic {
    FW_MESSAGE_MAP(CToneView, CStatic);

public:
    enum Mode : int { ModeOff = 0, ModeGradient = 1, ModeTexture = 2 };

    CToneView();
    ~CToneView() override;

    // Shows a copy of the gradient (null shows nothing) in mode 1.
    void SetToneGrad(const tvcolor::CColorToneGrad* tone);
    // Shows a full copy of the image (null shows nothing) in mode 2.
    void SetToneTexture(const QV::FBitmap* image);
    void SwitchOff();
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnPaint();

    // The panel's pattern source (0 none, 1 tone gradient, 2 tone texture).
    std::function<void(int source)> setPatternSource;

    int mode = ModeOff;
    int lastMode = ModeGradient;
    std::unique_ptr<tvcolor::CColorToneGrad> toneGrad;
    std::unique_ptr<tvcolor::CColorTexture> toneTexture;
};
