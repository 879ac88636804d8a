/*
 * Implements the texture, tone gradient and tone views. CTextureView turns an image into a picture
 * of its own client size once, in SetBitmap, and painting only copies it. CToneGradView builds a
 * source from the given settings and passes it to Show. CToneView keeps a gradient and a texture
 * apart from the mode that picks one of them or neither. Clicks switch the mode off and back on,
 * and the setPatternSource callback hears of those changes and of SwitchOff, but not of
 * SetToneGrad or SetToneTexture.
 */
#include "ui/color/pages/ToneViews.h"

#include "engine/bitmap/FBitmap.h"
#include "engine/host/WDC.h"
#include "engine/tiles/PixBlkRGB.h"
#include "framework/Gdi.h"
#include "ui/color/model/TextureFit.h"
#include "ui/controls/PaletteHandlers.h"

namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);

// The image as a 24-bit section at its own size; null when it cannot be made.
HBITMAP imageSection(QV::FBitmap* image, HDC like)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image->width;
    // A negative height makes the section's rows run from the top down.
    info.bmiHeader.biHeight = -image->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(like, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section)
        return nullptr;
    HDC mem = ::CreateCompatibleDC(like);
    HGDIOBJ old = ::SelectObject(mem, section);
    {
        CDC dc;
        dc.Attach(mem);
        QV::PixBlkRGB white;
        white.setFill(0xFFFF);
        QV::WDC surface(&dc);
        surface.drawBitmap(QV::Point(0, 0), image, white, image->width, image->height, 0, 0, 0);
        // The handle is taken back before dc goes out of scope, because the calls below still use
        // and delete it.
        dc.Detach();
    }
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    // The caller owns the section. It was deselected above, as a bitmap still selected into a
    // device context cannot be deleted.
    return section;
}

} // namespace

FW_MESSAGES(CTextureView)
{
    return {
        fw::on<WM_PAINT>(&CTextureView::OnPaint),
        fw::on<WM_LBUTTONUP>(&CTextureView::OnLButtonUp),
    };
}

CTextureView::~CTextureView()
{
    if (picture_)
        ::DeleteObject(picture_);
}

void CTextureView::SetBitmap(QV::FBitmap* image)
{
    // The old picture goes first and the handle is cleared, so a failure below leaves plain grey
    // and nothing is deleted twice.
    if (picture_)
        ::DeleteObject(picture_);
    picture_ = nullptr;
    if (image && m_hWnd && image->width > 0 && image->height > 0) {
        // The picture is made for the client size at this moment, and the image itself is not
        // kept.
        CRect client;
        GetClientRect(&client);
        HDC screen = ::GetDC(m_hWnd);
        HBITMAP section = imageSection(image, screen);
        if (section && client.Width() > 0 && client.Height() > 0) {
            HBITMAP picture = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
            if (picture) {
                HDC to = ::CreateCompatibleDC(screen);
                HDC from = ::CreateCompatibleDC(screen);
                HGDIOBJ oldTo = ::SelectObject(to, picture);
                HGDIOBJ oldFrom = ::SelectObject(from, section);
                HBRUSH grey = ::CreateSolidBrush(kGrey);
                ::FillRect(to, &client, grey);
                ::DeleteObject(grey);
                // A 300 x 100 image in a 100 x 100 area is drawn at 0, 33 with size 100 x 33, and
                // the grey filled in beforehand remains above and below it.
                const tvcolor::FitRect f = tvcolor::fitPreview(image->width, image->height, client.Width(),
                                                               client.Height());
                ::SetStretchBltMode(to, COLORONCOLOR);
                ::StretchBlt(to, f.x, f.y, f.width, f.height, from, 0, 0, image->width, image->height, SRCCOPY);
                ::SelectObject(from, oldFrom);
                ::SelectObject(to, oldTo);
                ::DeleteDC(from);
                ::DeleteDC(to);
                // The view takes ownership only once the bitmap is out of its device context, so
                // that OnPaint can select it into another.
                picture_ = picture;
            }
        }
        if (section)
            ::DeleteObject(section);
        ::ReleaseDC(m_hWnd, screen);
    }
    // No erase is needed, since OnPaint fills the whole client area itself.
    if (m_hWnd)
        Invalidate(false);
}

void CTextureView::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, kGrey);
    if (!picture_)
        return;
    HDC mem = ::CreateCompatibleDC(dc.m_hDC);
    HGDIOBJ old = ::SelectObject(mem, picture_);
    ::BitBlt(dc.m_hDC, 0, 0, client.Width(), client.Height(), mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

void CTextureView::OnLButtonUp(UINT, CPoint)
{
    Default();
    PaletteOnLButtonUp(this);
}

void CToneGradView::SetToneGrad(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth,
                                float middle, float ratio, int32_t repeat, int32_t distortion, int32_t shape)
{
    Show(std::make_unique<tvcolor::CColorToneGrad>(a, b, backAndForth, middle, ratio, repeat, distortion, shape));
}

FW_MESSAGES(CToneView)
{
    return {
        fw::on<WM_PAINT>(&CToneView::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&CToneView::OnLButtonDown),
        fw::on<WM_LBUTTONUP>(&CToneView::OnLButtonUp),
    };
}

// Begins with a white to black gradient, so gradient mode has something to draw before any
// SetToneGrad call.
CToneView::CToneView()
    : toneGrad(std::make_unique<tvcolor::CColorToneGrad>(QV::ChannelValues(QV::Color16(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF)),
                                                         QV::ChannelValues(QV::Color16(0, 0, 0, 0xFFFF)), 0, 0.5f,
                                                         0.75f, 1, 0, 2))
{
}

CToneView::~CToneView() = default;

// Turns gradient mode on even for null, which then paints nothing. The settings are copied, so the
// caller keeps its object, which must not be toneGrad itself because that is destroyed first.
void CToneView::SetToneGrad(const tvcolor::CColorToneGrad* tone)
{
    mode = ModeGradient;
    toneGrad.reset();
    if (tone) {
        const tvcolor::GradientSettings& g = tone->g;
        toneGrad = std::make_unique<tvcolor::CColorToneGrad>(g.endA, g.endB, g.backAndForth, g.middle, g.ratio,
                                                             g.repeat, g.distortion, g.shape);
    }
    if (m_hWnd)
        Invalidate(true);
}

void CToneView::SetToneTexture(const QV::FBitmap* image)
{
    mode = ModeTexture;
    toneTexture.reset();
    if (image) {
        // A copy of the same class and size, with its mask, attributes and offset.
        QV::FBitmap* copy = const_cast<QV::FBitmap*>(image)->clone(true);
        if (copy) {
            // The clone is handed to the texture, and a texture without an image is dropped, so
            // OnPaint only has to test toneTexture for null.
            auto texture = std::make_unique<tvcolor::CColorTexture>(copy);
            if (texture->hasImage())
                toneTexture = std::move(texture);
        }
    }
    if (m_hWnd)
        Invalidate(true);
}

void CToneView::SwitchOff()
{
    // Without this return a second call would store ModeOff in lastMode, and the next click would
    // have no mode to go back to.
    if (mode == ModeOff)
        return;
    lastMode = mode;
    mode = ModeOff;
    if (setPatternSource)
        setPatternSource(0);
    if (m_hWnd)
        Invalidate(true);
}

void CToneView::OnLButtonDown(UINT, CPoint)
{
    // In gradient mode a click stores ModeGradient in lastMode and turns off; the next click
    // restores it. The callback gets the new mode both times.
    if (mode != ModeOff) {
        lastMode = mode;
        mode = ModeOff;
    } else {
        mode = lastMode;
    }
    if (setPatternSource)
        setPatternSource(mode);
    if (m_hWnd)
        Invalidate(true);
}

void CToneView::OnLButtonUp(UINT, CPoint)
{
    Default();
    PaletteOnLButtonUp(this);
}

void CToneView::OnPaint()
{
    // Made before the early return, because this is what marks the area as painted; without it
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if ((mode == ModeGradient && !toneGrad) || (mode == ModeTexture && !toneTexture))
        return;
    CRect client;
    GetClientRect(&client);
    if (mode == ModeOff)
        dc.FillSolidRect(client, ::GetSysColor(COLOR_BTNFACE));
    else if (mode == ModeGradient)
        toneGrad->Draw(&dc, &client);
    else
        toneTexture->Draw(&dc, &client);
}
