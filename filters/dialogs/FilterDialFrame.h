#pragma once
// The round control some filter dialogs draw: a square centred in a hidden
// frame control, painted off screen and copied through a circular clip,
// with the hit test and the drag protocol.
#include <functional>

#include <windows.h>

class FilterDialFrame {
public:
    FilterDialFrame() = default;
    ~FilterDialFrame() { release(); }
    FilterDialFrame(const FilterDialFrame&) = delete;
    FilterDialFrame& operator=(const FilterDialFrame&) = delete;

    // Takes the frame control's rectangle into the dialog's client
    // coordinates and makes the drawing objects.
    void create(HWND dialog, int frameId);
    // Deletes the drawing objects (OK, Cancel or destruction, whichever
    // comes first).
    void release();

    // Paints the face into the bitmap (or directly) and shows it.
    void paint(HDC target, const std::function<void(HDC dc, int d)>& face);
    void redraw(const std::function<void(HDC dc, int d)>& face);
    // The picture's sunken top and left edges, in the shadow pen (left
    // selected).
    void drawShadowEdges(HDC dc, int side) const;
    // On the frame's rectangle, edges included.
    bool hit(POINT p) const;
    // The centre of the frame's rectangle.
    POINT centre() const;
    int diameter() const { return d_; }
    // The drawn square's top left corner.
    int left() const { return left_; }
    int top() const { return top_; }
    bool ready() const { return dialog_ != nullptr; }

    // Drawing objects of the faces.
    HBRUSH faceBrush = nullptr, windowBrush = nullptr, textBrush = nullptr;
    HPEN shadowPen = nullptr, textPen = nullptr, thinTextPen = nullptr;
    bool dragging = false;
    // Pictures show their whole square; dials only the disc.
    bool roundClip = true;

private:
    HWND dialog_ = nullptr;
    RECT frame_{};
    int d_ = 0;
    int left_ = 0, top_ = 0;
    HBITMAP bitmap_ = nullptr;
};
