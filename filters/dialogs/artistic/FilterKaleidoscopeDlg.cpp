/*
 * Sets a wedge's angle by mouse on a thumbnail or a dial, and its number of divisions by slider or
 * edit. On opening, the layer's thumbnail is drawn into a DIB section and copied to plain.
 * UpdateHighlight builds the picture with the inverted outside from that copy and writes it back
 * into the bitmap, which paintSquare shows; it therefore runs before the redraws. shownDivisions_
 * remembers the count the present angle was set for, so that a new count can keep the wedge's
 * middle.
 */
#include "filters/dialogs/artistic/FilterKaleidoscopeDlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "filters/dialogs/DialMessages.h"
#include "filters/dialogs/LayerThumbnail.h"
#include "filters/dialogs/model/KaleidoscopeAngles.h"

FW_MESSAGES(FilterKaleidoscopeDlg)
{
    return dialMessages<FilterKaleidoscopeDlg>();
}

using QV::FilterKaleidoscopeParam;
namespace Angles = QV::KaleidoscopeAngles;

FilterKaleidoscopeDlg::FilterKaleidoscopeDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_KALEIDOSCOPE, parent, false),
      divisionsPair(IDC_KALEIDO_DIVISIONS_SLIDER, IDC_KALEIDO_DIVISIONS_EDIT, 2, &current().divisions,
                    FilterKaleidoscopeParam::kDivisionsMin, FilterKaleidoscopeParam::kDivisionsMax)
{
    useChecks({{IDC_KALEIDO_REFLECTION, &current().reflection}});
}

// The call reaches this class's own ReleaseDrawing; once this destructor has ended, a base
// destructor could no longer reach it to free the bitmap.
FilterKaleidoscopeDlg::~FilterKaleidoscopeDlg() { ReleaseDrawing(); }

void FilterKaleidoscopeDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    divisionsSlider.bind(dx, IDC_KALEIDO_DIVISIONS_SLIDER);
}

// The order matters. The square must exist before readThumbnail asks for its diameter, and the
// divisions are brought into range and noted in shownDivisions_ before the pair is filled, so that
// its change handler does not take the correction for a new count and turn the wedge.
bool FilterKaleidoscopeDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    square.roundClip = false;
    square.create(m_hWnd, IDC_KALEIDO_THUMBNAIL);
    dial.create(m_hWnd, IDC_KALEIDO_DIAL);
    current().divisions = divisionsPair.bring(current().divisions);
    shownDivisions_ = current().divisions;
    readThumbnail();
    divisionsPair.init(*this, divisionsSlider);
    ::CheckDlgButton(m_hWnd, IDC_KALEIDO_REFLECTION, current().reflection == 1 ? BST_CHECKED : BST_UNCHECKED);
    // Forces a rebuild even when the record equals the one highlighted last.
    highlightValid_ = false;
    UpdateHighlight();
    return true;
}

void FilterKaleidoscopeDlg::readThumbnail()
{
    // Two pixels stay free on each side.
    const int l = square.diameter() - 4;
    std::unique_ptr<QV::FBitmap> small = layerThumbnail(toolEngine, l, l);
    // Without a layer or its content the square stays button face.
    if (!small)
        return;
    thumbWidth = small->width;
    thumbHeight = small->height;
    // Rounds up to a multiple of four, as DIB rows require: 50 pixels take 150 bytes and get 152.
    rowBytes = (3 * thumbWidth + 3) / 4 * 4;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = thumbWidth;
    // A positive height makes the rows run from the bottom up, which UpdateHighlight allows for.
    bi.bmiHeader.biHeight = thumbHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    thumbBitmap_ = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &thumbBits_, nullptr, 0);
    // With the sizes back at zero, the pixel loops of UpdateHighlight have nothing to visit.
    if (!thumbBitmap_ || !thumbBits_) {
        thumbWidth = thumbHeight = rowBytes = 0;
        return;
    }
    HDC dc = ::CreateCompatibleDC(nullptr);
    const HGDIOBJ old = ::SelectObject(dc, thumbBitmap_);
    // GDI may hold drawing back in a batch, so the bits are copied only after the flush below.
    drawThumbnail(dc, small.get(), thumbWidth, thumbHeight);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::GdiFlush();
    const size_t bytes = static_cast<size_t>(rowBytes) * static_cast<size_t>(thumbHeight);
    plain.assign(static_cast<const uint8_t*>(thumbBits_), static_cast<const uint8_t*>(thumbBits_) + bytes);
    highlighted.assign(bytes, 0);
}

void FilterKaleidoscopeDlg::UpdateHighlight()
{
    const FilterKaleidoscopeParam& r = current();
    // Redraws that leave the record unchanged skip the loop over all pixels.
    if (highlightValid_ && r == highlightedFor_)
        return;
    highlightValid_ = true;
    highlightedFor_ = r;
    if (plain.empty())
        return;
    const float sector = Angles::sectorAngle(r.divisions);
    for (int i = 0; i < thumbHeight; ++i) {
        // Row 0 in memory is the lowest line of the picture: with a height of 100, i = 0 is y =
        // 99.
        const int y = thumbHeight - 1 - i;
        const size_t row = static_cast<size_t>(i) * static_cast<size_t>(rowBytes);
        for (int x = 0; x < thumbWidth; ++x) {
            const size_t at = row + 3 * static_cast<size_t>(x);
            const bool inside = Angles::InWedge(x, y, thumbWidth, thumbHeight, r.angle, sector);
            // Inverts from the plain copy, never from the last result, so repeated runs do not
            // undo each other. A byte of 200 outside the wedge becomes 55.
            for (int k = 0; k < 3; ++k)
                highlighted[at + k] = inside ? plain[at + k] : static_cast<uint8_t>(~plain[at + k]);
        }
    }
    if (thumbBits_) {
        std::memcpy(thumbBits_, highlighted.data(), highlighted.size());
        ::GdiFlush();
    }
}

void FilterKaleidoscopeDlg::paintSquare(HDC dc, int side)
{
    const RECT all{0, 0, side, side};
    ::FillRect(dc, &all, square.faceBrush ? square.faceBrush : ::GetSysColorBrush(COLOR_BTNFACE));
    if (!thumbBitmap_)
        return;
    // The thumbnail is centred in the inner square: with side 104 and a thumbnail 60 high, its top
    // is at 2 + (100 - 60) / 2 = 22. follow takes off the same offsets.
    const int l = side - 4;
    HDC mem = ::CreateCompatibleDC(dc);
    const HGDIOBJ old = ::SelectObject(mem, thumbBitmap_);
    ::BitBlt(dc, 2 + (l - thumbWidth) / 2, 2 + (l - thumbHeight) / 2, thumbWidth, thumbHeight, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

void FilterKaleidoscopeDlg::paintDial(HDC dc, int d)
{
    const RECT all{0, 0, d, d};
    ::FillRect(dc, &all, dial.faceBrush);
    const HGDIOBJ pen = ::SelectObject(dc, dial.shadowPen), brush = ::SelectObject(dc, dial.windowBrush);
    ::Ellipse(dc, 0, 0, d, d);
    // The integer division gives the same centre as the needle's start below: 50 for d = 101.
    const double c = d / 2, r = 0.47 * d;
    for (int k = 0; k < 16; ++k) {
        // Taking off 90 degrees puts angle 0 at the top, since cosine and sine alone would start
        // at the right.
        const double a = (k * 22.5 - 90) * 0.017453292519943295;
        const int x = int(c + r * std::cos(a)), y = int(c + r * std::sin(a));
        const RECT mark{x - 1, y - 1, x + 2, y + 2};
        ::FillRect(dc, &mark, dial.textBrush);
    }
    // The needle shows the wedge's middle, not its start: an angle of 30 with a sector of 60
    // points 60 degrees clockwise from the top.
    const double middle = (current().angle + Angles::sectorAngle(current().divisions) / 2.0 - 90.0) *
                          0.017453292519943295;
    ::SelectObject(dc, dial.textPen);
    ::MoveToEx(dc, d / 2, d / 2, nullptr);
    ::LineTo(dc, int(std::lround(c + 0.45 * d * std::cos(middle))), int(std::lround(c + 0.45 * d * std::sin(middle))));
    ::SelectObject(dc, pen);
    ::SelectObject(dc, brush);
}

void FilterKaleidoscopeDlg::DrawThumbnail()
{
    square.redraw([this](HDC dc, int side) { paintSquare(dc, side); });
}

void FilterKaleidoscopeDlg::DrawDial()
{
    dial.redraw([this](HDC dc, int side) { paintDial(dc, side); });
}

void FilterKaleidoscopeDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    square.paint(dc, [this](HDC mem, int side) { paintSquare(mem, side); });
    dial.paint(dc, [this](HDC mem, int side) { paintDial(mem, side); });
    ::EndPaint(m_hWnd, &ps);
}

void FilterKaleidoscopeDlg::follow(CPoint p)
{
    const float sector = Angles::sectorAngle(current().divisions);
    if (drag == OnThumbnail) {
        const int l = square.diameter() - 4;
        // Mouse position relative to the thumbnail's own corner, as the wedge is measured from the
        // thumbnail's centre.
        const int x = p.x - square.left() - 2 - (l - thumbWidth) / 2, y = p.y - square.top() - 2 - (l - thumbHeight) / 2;
        current().angle = static_cast<float>(
            Angles::CentreWedge(Angles::SignedAngle(Angles::PointAngle(x, y, thumbWidth / 2, thumbHeight / 2)), sector));
    } else if (drag == OnDial) {
        current().angle = Angles::SetAngleFromDial(dial.left(), dial.top(), dial.diameter(), p.x, p.y, sector);
    }
    UpdateHighlight();
    DrawThumbnail();
    DrawDial();
}

void FilterKaleidoscopeDlg::OnLButtonDown(UINT, CPoint p)
{
    const POINT q{p.x, p.y};
    const int l = square.diameter() - 4;
    // The border is left out, but the empty margins beside a thumbnail smaller than the square
    // count as a hit.
    const bool inSquare = square.ready() && p.x >= square.left() + 2 && p.x < square.left() + 2 + l &&
                          p.y >= square.top() + 2 && p.y < square.top() + 2 + l;
    if (inSquare)
        drag = OnThumbnail;
    else if (dial.ready() && dial.hit(q))
        drag = OnDial;
    else
        return;
    // A press alone already moves the wedge. The capture below keeps the moves coming when the
    // mouse leaves the dialog.
    follow(p);
    ::SetCapture(m_hWnd);
}

void FilterKaleidoscopeDlg::OnMouseMove(UINT, CPoint p)
{
    if (drag != None)
        follow(p);
}

void FilterKaleidoscopeDlg::OnLButtonUp(UINT, CPoint)
{
    if (drag != None) {
        lastPreviewed().tag = 0;
        UpdatePreview();
    }
    drag = None;
    ::ReleaseCapture();
}

bool FilterKaleidoscopeDlg::OnSliderNotify(const NMHDR* hdr)
{
    return divisionsPair.onNotify(*this, divisionsSlider, hdr, [this] { UpdatePreview(); });
}

void FilterKaleidoscopeDlg::OnEditChanged(UINT id)
{
    // Kept by value, because the callback below overwrites shownDivisions_.
    const int before = shownDivisions_;
    if (!divisionsPair.onEditChange(*this, divisionsSlider, id, [this, before] {
            // The wedge keeps its middle, then the preview.
            if (current().divisions != before)
                current().angle = Angles::KeepMiddle(current().angle, Angles::sectorAngle(before),
                                                     Angles::sectorAngle(current().divisions));
            shownDivisions_ = current().divisions;
            UpdateHighlight();
            DrawThumbnail();
            DrawDial();
            UpdatePreview();
        }))
        return;
    // Catches a count that changed without the callback having run; after the callback the two are
    // equal and this does nothing. No preview is asked for here.
    if (current().divisions != shownDivisions_) {
        current().angle = Angles::KeepMiddle(current().angle, Angles::sectorAngle(shownDivisions_),
                                             Angles::sectorAngle(current().divisions));
        shownDivisions_ = current().divisions;
        UpdateHighlight();
        DrawThumbnail();
        DrawDial();
    }
}

void FilterKaleidoscopeDlg::OnDefaults()
{
    current() = FilterKaleidoscopeParam::defaults();
    // Set before the pair is refreshed, so that its change handler sees no new count and leaves
    // the default angle as it is.
    shownDivisions_ = current().divisions;
    lastPreviewed().tag = 0;
    ::CheckDlgButton(m_hWnd, IDC_KALEIDO_REFLECTION, BST_UNCHECKED);
    divisionsPair.refresh(*this, divisionsSlider);
    UpdateHighlight();
    DrawThumbnail();
    DrawDial();
    UpdatePreview();
}

// The null pointers let this run more than once, and they are what paintSquare and UpdateHighlight
// test before using the bitmap.
void FilterKaleidoscopeDlg::ReleaseDrawing()
{
    square.release();
    dial.release();
    if (thumbBitmap_) {
        ::DeleteObject(thumbBitmap_);
        thumbBitmap_ = nullptr;
        thumbBits_ = nullptr;
    }
}
