/*
 * Draws the icons in code on a small pixel canvas and hands them over as ARGB images. A table
 * pairs each resource id with a drawing function; all() runs every function on a fresh transparent
 * canvas, moves the pixels into an Icon and sorts the result by id. The drawing functions build on
 * a few primitives that end in Canvas::dot, which clips. Nothing is blended, so the order of calls
 * inside a drawing decides what stays visible. Encoding to .ico is left to the tvicons helper.
 */
#include "ui/palettes/icons/ToolIcons.h"
#include "resources/icons/IconFile.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

namespace toolicons {

namespace {

// Colours are 0xAARRGGBB with full alpha. Together with a canvas that starts at 0, this leaves
// each pixel either opaque or fully transparent.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kLight = 0xFFC0C0C0;
constexpr uint32_t kDark = 0xFF404040;
constexpr uint32_t kBlue = 0xFF2060D0;
constexpr uint32_t kSky = 0xFF80C0FF;
constexpr uint32_t kRed = 0xFFD02020;
constexpr uint32_t kYellow = 0xFFF0D020;
constexpr uint32_t kBrown = 0xFF905020;
constexpr uint32_t kPink = 0xFFF0A0B0;
constexpr uint32_t kGreen = 0xFF20A040;
constexpr uint32_t kSkin = 0xFFF0C8A0;

// A small raster with the few shapes the icons are drawn from.
struct Canvas {
    int side;
    std::vector<uint32_t> px;
    explicit Canvas(int s) : side(s), px(size_t(s) * s, 0) {}

    // Points off the canvas are dropped, so shapes may run past its edges. Icon 575 relies on
    // this: its ellipse box starts at x = -12.
    void dot(int x, int y, uint32_t c)
    {
        if (x >= 0 && y >= 0 && x < side && y < side)
            px[size_t(y) * side + x] = c;
    }
    // A dot whose colour alternates along the outline, as marching ants.
    void ant(int x, int y) { dot(x, y, ((x + y) / 2) % 2 ? kWhite : kBlack); }
    template <class F>
    void line(int x0, int y0, int x1, int y1, F&& plot)
    {
        // Bresenham's algorithm for all directions; dy is kept negative so that err = dx + dy
        // weighs both axes. From (0,0) to (3,1), err starts at 2 and the dots are (0,0), (1,0),
        // (2,1) and (3,1).
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            // Plotting comes before the end test, so both ends are drawn and a line of zero length
            // gives one dot.
            plot(x0, y0);
            if (x0 == x1 && y0 == y1)
                break;
            // Taken once per step: both tests must see the error from before either move, and when
            // both pass the step is diagonal.
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    void line(int x0, int y0, int x1, int y1, uint32_t c)
    {
        line(x0, y0, x1, y1, [&](int x, int y) { dot(x, y, c); });
    }
    // The second dot goes to the right, so steep and slanted lines become two pixels wide while a
    // horizontal one only grows one pixel longer.
    void thick(int x0, int y0, int x1, int y1, uint32_t c)
    {
        line(x0, y0, x1, y1, [&](int x, int y) {
            dot(x, y, c);
            dot(x + 1, y, c);
        });
    }
    // Both corners are included: fill(13, 1, 17, 1) paints one row of five pixels. Reversed
    // corners paint nothing.
    void fill(int x0, int y0, int x1, int y1, uint32_t c)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                dot(x, y, c);
    }
    template <class F>
    void frame(int x0, int y0, int x1, int y1, F&& plot)
    {
        // The corners are plotted twice, so plot must give the same result when repeated at one
        // position. Both dot and ant do.
        for (int x = x0; x <= x1; ++x) {
            plot(x, y0);
            plot(x, y1);
        }
        for (int y = y0; y <= y1; ++y) {
            plot(x0, y);
            plot(x1, y);
        }
    }
    void frame(int x0, int y0, int x1, int y1, uint32_t c)
    {
        frame(x0, y0, x1, y1, [&](int x, int y) { dot(x, y, c); });
    }
    // Pixels whose centres lie in the ellipse around (cx, cy) / 2.
    static bool inEllipse(int x, int y, int cx2, int cy2, int rx2, int ry2)
    {
        // Everything is doubled to stay in integers: a pixel centre x + 0.5 becomes 2x + 1. The
        // test is the ellipse equation multiplied out by both squared radii. In a box 0..3 by 0..3
        // the doubled centre and radii are 4; pixel (0,0) gives 144 + 144 = 288 > 256 and is
        // outside, while (1,0) gives 16 + 144 = 160 and is inside.
        const long long dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
        return dx * dx * ry2 * ry2 + dy * dy * rx2 * rx2 <= (long long)rx2 * rx2 * ry2 * ry2;
    }
    // An ellipse in the box x0..x1, y0..y1: filled with fillColour (0 for
    // none), its edge plotted.
    template <class F>
    void ellipse(int x0, int y0, int x1, int y1, uint32_t fillColour, F&& edge, int fromY = 0, int toY = 99)
    {
        // Pixel x1 extends to x1 + 1, hence the + 1: a box 1..16 has doubled centre 18 and doubled
        // radius 16, which is its width.
        const int cx2 = x0 + x1 + 1, cy2 = y0 + y1 + 1, rx2 = x1 - x0 + 1, ry2 = y1 - y0 + 1;
        // fromY and toY only limit the rows visited. The edge test below still uses the whole
        // ellipse, so a cut shape stays open at the cut: icon 576 stops at row 14 of a box
        // reaching 26 and shows an arch without a base line.
        for (int y = std::max(y0, fromY); y <= std::min(y1, toY); ++y)
            for (int x = x0; x <= x1; ++x) {
                if (!inEllipse(x, y, cx2, cy2, rx2, ry2))
                    continue;
                // An inside pixel belongs to the edge when at least one of its four direct
                // neighbours is outside. Edge pixels go only to the edge callback, never to the
                // fill, so a callback that skips some leaves them untouched.
                const bool border = !inEllipse(x - 1, y, cx2, cy2, rx2, ry2) ||
                                    !inEllipse(x + 1, y, cx2, cy2, rx2, ry2) ||
                                    !inEllipse(x, y - 1, cx2, cy2, rx2, ry2) ||
                                    !inEllipse(x, y + 1, cx2, cy2, rx2, ry2);
                if (border)
                    edge(x, y);
                else if (fillColour)
                    dot(x, y, fillColour);
            }
    }
    void ellipse(int x0, int y0, int x1, int y1, uint32_t fillColour, uint32_t edge, int fromY = 0, int toY = 99)
    {
        ellipse(x0, y0, x1, y1, fillColour, [&](int x, int y) { dot(x, y, edge); }, fromY, toY);
    }
    // A polygon filled by the even-odd rule at pixel centres.
    void polygon(const std::vector<std::pair<int, int>>& p, uint32_t c)
    {
        const size_t n = p.size();
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                bool inside = false;
                // j trails i and starts at the last point, so the closing edge is included. Each
                // edge that crosses the pixel's row to the right of its centre flips the result.
                for (size_t i = 0, j = n - 1; i < n; j = i++) {
                    // Doubled vertices are even and doubled pixel centres odd, so a centre is
                    // never level with a vertex. No crossing is counted twice, and horizontal
                    // edges drop out before yj - yi could matter as a divisor.
                    const int xi = 2 * p[i].first, yi = 2 * p[i].second, xj = 2 * p[j].first, yj = 2 * p[j].second;
                    const int px2 = 2 * x + 1, py2 = 2 * y + 1;
                    if ((yi > py2) != (yj > py2)) {
                        // px2 < xi + (py2 - yi) (xj - xi) / (yj - yi), without division.
                        const long long lhs = (long long)(px2 - xi) * (yj - yi);
                        const long long rhs = (long long)(py2 - yi) * (xj - xi);
                        // Multiplying by yj - yi turns the inequality round when the edge runs
                        // upwards, hence the two comparisons.
                        if (yj > yi ? lhs < rhs : lhs > rhs)
                            inside = !inside;
                    }
                }
                if (inside)
                    dot(x, y, c);
            }
    }
    void outline(const std::vector<std::pair<int, int>>& p, uint32_t c, bool closed = true)
    {
        // Writing i + 1 < size keeps an empty list from wrapping round. A closed outline still
        // needs at least one point, since it reads back() and front().
        for (size_t i = 0; i + 1 < p.size(); ++i)
            line(p[i].first, p[i].second, p[i + 1].first, p[i + 1].second, c);
        if (closed)
            line(p.back().first, p.back().second, p.front().first, p.front().second, c);
    }
    void shape(const std::vector<std::pair<int, int>>& p, uint32_t inside, uint32_t edge)
    {
        // The fill must come first. Polygon corners lie on the pixel grid, so a square from 1 to 4
        // fills pixels 1 to 3, while its outline draws dots from 1 to 4. The outline supplies the
        // last row and column and replaces the fill along the other sides.
        polygon(p, inside);
        outline(p, edge);
    }
    // The centre pixel is not plotted, so whatever was drawn there before shows through.
    void handle(int x, int y) { frame(x - 1, y - 1, x + 1, y + 1, kBlack); }
};

using Draw = std::function<void(Canvas&)>;

// A page with a folded corner.
void page(Canvas& c, int x0, int y0, int x1, int y1)
{
    c.shape({{x0, y0}, {x1 - 4, y0}, {x1, y0 + 4}, {x1, y1}, {x0, y1}}, kWhite, kBlack);
    // These two strokes and the slanted side of the outline enclose the folded triangle, four
    // pixels on each side.
    c.line(x1 - 4, y0, x1 - 4, y0 + 4, kBlack);
    c.line(x1 - 4, y0 + 4, x1, y0 + 4, kBlack);
}

// The path tools' pen nib.
void nib(Canvas& c)
{
    // Shared by icons 582 to 584. It leaves the top right corner empty, where 583 and 584 add
    // their plus and minus.
    c.shape({{8, 1}, {13, 9}, {11, 15}, {5, 15}, {3, 9}}, kWhite, kBlack);
    c.line(8, 3, 8, 9, kBlack);
    c.dot(8, 10, kBlack);
    c.fill(5, 16, 11, 17, kBlack);
}

// An arrow bent back, pointing left (or right when mirrored).
void turnArrow(Canvas& c, bool right)
{
    // Mirrors within the 18-pixel canvas: x = 1 becomes 16 and x = 7 becomes 10. Those are also
    // the limits used for the arc below.
    auto m = [right](int x) { return right ? 17 - x : x; };
    // The callback keeps only the part of the ellipse's edge on the far side of the arrowhead's
    // base and down to row 11. It repeats each dot one row lower to thicken the arc.
    c.ellipse(3, 4, 15, 15, 0, [&](int x, int y) {
        if (y <= 11 && (right ? x <= 10 : x >= 7)) {
            c.dot(x, y, kBlue);
            c.dot(x, y + 1, kBlue);
        }
    });
    c.shape({{m(1), 8}, {m(7), 3}, {m(7), 13}}, kBlue, kBlue);
}

// The list is built on the first call and kept, so the reference stays valid. Coordinates assume
// the 18-pixel canvas, except for icon 452, which gets 10. Ids must be unique, since they become
// file names.
const std::vector<std::pair<int, Draw>>& table()
{
    static const std::vector<std::pair<int, Draw>> t = {
        // The shortcuts: undo, redo, new, cut, open, copy, save, paste.
        {440, [](Canvas& c) { turnArrow(c, false); }},
        {441, [](Canvas& c) { turnArrow(c, true); }},
        {442, [](Canvas& c) { page(c, 3, 1, 14, 16); }},
        {443,
         [](Canvas& c) {
             c.line(5, 1, 10, 11, kDark);
             c.line(12, 1, 7, 11, kDark);
             c.ellipse(2, 10, 7, 15, 0, kBlack);
             c.ellipse(10, 10, 15, 15, 0, kBlack);
         }},
        {444,
         [](Canvas& c) {
             c.shape({{1, 4}, {6, 4}, {7, 6}, {15, 6}, {15, 15}, {1, 15}}, kYellow, kBrown);
             // The front flap is drawn over the back and shares its bottom row, 15, which makes
             // the folder look open.
             c.shape({{3, 9}, {17, 9}, {15, 15}, {1, 15}}, kYellow, kBrown);
         }},
        {445,
         [](Canvas& c) {
             page(c, 1, 1, 10, 12);
             // Drawn second so that it covers the lower right of the first page.
             page(c, 6, 5, 16, 16);
         }},
        {446,
         [](Canvas& c) {
             c.shape({{1, 1}, {15, 1}, {16, 2}, {16, 16}, {1, 16}}, kBlue, kBlack);
             c.fill(4, 2, 13, 7, kWhite);
             c.fill(5, 11, 12, 16, kLight);
             c.fill(10, 12, 11, 15, kBlue);
         }},
        {447,
         [](Canvas& c) {
             c.shape({{2, 2}, {14, 2}, {14, 16}, {2, 16}}, kBrown, kBlack);
             c.fill(4, 5, 12, 14, kWhite);
             c.fill(6, 1, 10, 3, kLight);
             c.frame(6, 1, 10, 3, kBlack);
         }},
        // Selection tools: outlines as marching ants.
        {419, [](Canvas& c) { c.frame(2, 3, 15, 14, [&](int x, int y) { c.ant(x, y); }); }},
        {420, [](Canvas& c) { c.ellipse(1, 3, 16, 14, 0, [&](int x, int y) { c.ant(x, y); }); }},
        {421,
         [](Canvas& c) {
             const std::vector<std::pair<int, int>> p = {{2, 14}, {5, 2}, {15, 6}, {12, 15}};
             // The outline is walked by hand because outline() takes a colour, not a callback; the
             // modulo closes it back to the first point. ant() changes colour after every two
             // steps of x + y: sums 4 and 5 give black, 6 and 7 white.
             for (size_t i = 0; i < p.size(); ++i) {
                 const auto& a = p[i];
                 const auto& b = p[(i + 1) % p.size()];
                 c.line(a.first, a.second, b.first, b.second, [&](int x, int y) { c.ant(x, y); });
             }
         }},
        {422,
         [](Canvas& c) {
             c.thick(2, 15, 10, 7, kBrown);
             c.line(13, 1, 13, 7, kYellow);
             c.line(10, 4, 16, 4, kYellow);
             c.line(11, 2, 15, 6, kYellow);
             c.line(15, 2, 11, 6, kYellow);
         }},
        {607,
         [](Canvas& c) {
             c.ellipse(2, 1, 16, 11, 0, [&](int x, int y) { c.ant(x, y); });
             c.line(5, 10, 3, 14, kBrown);
             c.line(3, 14, 6, 16, kBrown);
         }},
        // Painting tools.
        {423,
         [](Canvas& c) {
             c.thick(15, 1, 8, 9, kBrown);
             c.ellipse(3, 9, 9, 15, kBlack, kBlack);
             c.line(3, 15, 1, 17, kBlack);
         }},
        {425,
         [](Canvas& c) {
             c.shape({{6, 6}, {12, 6}, {12, 16}, {6, 16}}, kLight, kBlack);
             c.fill(8, 3, 10, 5, kDark);
             for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 1}, {6, 1}, {9, 0}, {12, 1}, {15, 1},
                                                                  {4, 3}, {14, 3}, {1, 2}, {16, 4}})
                 c.dot(x, y, kBlack);
         }},
        {429,
         [](Canvas& c) {
             c.shape({{2, 7}, {9, 1}, {15, 8}, {8, 15}}, kLight, kBlack);
             c.line(4, 7, 9, 2, kDark);
             c.fill(14, 9, 15, 15, kBlue);
             c.fill(13, 16, 16, 17, kBlue);
         }},
        {437,
         [](Canvas& c) {
             c.shape({{1, 11}, {9, 3}, {16, 7}, {8, 15}}, kPink, kBlack);
             c.line(5, 7, 12, 11, kBlack);
             c.line(2, 16, 16, 16, kGrey);
         }},
        {438,
         [](Canvas& c) {
             c.thick(3, 15, 8, 2, kBlack);
             c.thick(9, 2, 14, 15, kBlack);
             c.line(6, 10, 11, 10, kBlack);
             c.line(1, 15, 5, 15, kBlack);
             c.line(12, 15, 16, 15, kBlack);
         }},
        {431,
         [](Canvas& c) {
             c.ellipse(7, 1, 12, 7, kSkin, kBlack);
             c.shape({{7, 4}, {12, 4}, {12, 12}, {7, 12}}, kSkin, kBlack);
             // Wipes out the box's top line inside the finger, so that the rounded tip and the
             // straight part read as one shape.
             c.fill(8, 4, 11, 5, kSkin);
             c.line(1, 16, 6, 13, kGrey);
             c.line(2, 17, 9, 14, kGrey);
         }},
        {430,
         [](Canvas& c) {
             c.ellipse(3, 6, 14, 17, kSky, kBlue);
             c.shape({{5, 8}, {8, 1}, {9, 1}, {12, 8}}, kSky, kBlue);
             // Removes the cone's base line at row 8, joining it to the round body. The highlights
             // come afterwards or this fill could not be told from them in order.
             c.fill(6, 7, 11, 9, kSky);
             c.dot(6, 11, kWhite);
             c.dot(6, 12, kWhite);
         }},
        {587,
         [](Canvas& c) {
             c.ellipse(6, 0, 11, 5, kBrown, kBlack);
             c.shape({{7, 5}, {10, 5}, {10, 10}, {7, 10}}, kBrown, kBlack);
             c.shape({{2, 10}, {15, 10}, {15, 14}, {2, 14}}, kLight, kBlack);
             c.fill(3, 16, 14, 17, kRed);
         }},
        {588,
         [](Canvas& c) {
             c.ellipse(5, 5, 12, 12, kYellow, kBrown);
             c.line(8, 0, 8, 2, kBrown);
             c.line(9, 15, 9, 17, kBrown);
             c.line(0, 9, 2, 9, kBrown);
             c.line(15, 8, 17, 8, kBrown);
             c.line(2, 2, 3, 3, kBrown);
             c.line(14, 14, 15, 15, kBrown);
             c.line(15, 2, 14, 3, kBrown);
             c.line(2, 15, 3, 14, kBrown);
         }},
        {589,
         [](Canvas& c) {
             c.shape({{8, 1}, {15, 16}, {2, 16}}, kSky, kBlack);
             c.line(8, 5, 8, 13, kWhite);
         }},
        {590,
         [](Canvas& c) {
             c.ellipse(1, 1, 16, 16, kWhite, kBlack);
             // Column 9 is the first right of the middle of an 18-pixel canvas. The test ellipse
             // has doubled radius 15 against the outline's 16, which limits the black to the disc.
             for (int y = 2; y < 16; ++y)
                 for (int x = 9; x < 16; ++x)
                     if (Canvas::inEllipse(x, y, 18, 18, 15, 15))
                         c.dot(x, y, kBlack);
         }},
        {591,
         [](Canvas& c) {
             // Sixteen cells of 4 x 4 pixels cover 1 to 16, inside the frame at 0 and 17. The rows
             // start with tone 0, 2, 1 and 3, so each tone occurs once in every row and column.
             const uint32_t tones[4] = {kDark, kLight, kGrey, kWhite};
             for (int j = 0; j < 4; ++j)
                 for (int i = 0; i < 4; ++i)
                     c.fill(1 + i * 4, 1 + j * 4, 4 + i * 4, 4 + j * 4, tones[(i + 2 * j + j / 2) % 4]);
             c.frame(0, 0, 17, 17, kBlack);
         }},
        {592,
         [](Canvas& c) {
             c.shape({{1, 12}, {7, 12}, {7, 16}, {1, 16}}, kGreen, kBlack);
             c.thick(7, 13, 10, 10, kBlack);
             c.ellipse(11, 1, 15, 5, kRed, kRed);
             c.ellipse(13, 8, 16, 11, kBlue, kBlue);
             c.ellipse(6, 3, 9, 6, kYellow, kBrown);
         }},
        // Shapes.
        {436, [](Canvas& c) { c.thick(2, 15, 14, 2, kBlack); }},
        {575, [](Canvas& c) { c.ellipse(-12, 2, 15, 29, 0, kBlack, 0, 15); }},
        {576, [](Canvas& c) { c.ellipse(1, 3, 16, 26, 0, kBlack, 0, 14); }},
        {433, [](Canvas& c) { c.frame(2, 3, 15, 14, kBlack); }},
        {434, [](Canvas& c) { c.ellipse(1, 3, 16, 14, 0, kBlack); }},
        {435, [](Canvas& c) { c.outline({{2, 14}, {5, 2}, {15, 6}, {12, 15}}, kBlack); }},
        {424,
         [](Canvas& c) {
             c.fill(2, 3, 15, 14, kGrey);
             c.frame(2, 3, 15, 14, kBlack);
         }},
        {427, [](Canvas& c) { c.ellipse(1, 3, 16, 14, kGrey, kBlack); }},
        {428, [](Canvas& c) { c.shape({{2, 14}, {5, 2}, {15, 6}, {12, 15}}, kGrey, kBlack); }},
        // The fixed tools: eyedropper, loupe, hand.
        {426,
         [](Canvas& c) {
             c.ellipse(11, 1, 16, 6, kDark, kBlack);
             c.thick(10, 7, 3, 14, kLight);
             c.line(9, 6, 2, 13, kBlack);
             c.line(11, 8, 4, 15, kBlack);
             c.line(2, 15, 1, 16, kBlack);
         }},
        {432,
         [](Canvas& c) {
             c.ellipse(1, 1, 11, 11, kSky, kBlack);
             c.thick(10, 10, 15, 15, kBrown);
             c.thick(11, 10, 16, 15, kBrown);
         }},
        {439,
         [](Canvas& c) {
             // The fingers are three pixels apart, the outer two starting two rows lower. The palm
             // is drawn after them and covers their lower ends.
             for (int f = 0; f < 4; ++f)
                 c.shape({{3 + f * 3, 2 + (f == 0 || f == 3 ? 2 : 0)}, {5 + f * 3, 2 + (f == 0 || f == 3 ? 2 : 0)},
                          {5 + f * 3, 9}, {3 + f * 3, 9}},
                         kSkin, kBlack);
             c.shape({{3, 8}, {14, 8}, {14, 13}, {11, 16}, {5, 16}, {3, 13}}, kSkin, kBlack);
             c.thick(0, 7, 3, 11, kBlack);
         }},
        // The black-and-white button.
        {452,
         [](Canvas& c) {
             // The white square goes first and the black one over it; they overlap from 3 to 5.
             // These coordinates are for the 10-pixel canvas.
             c.fill(3, 3, 9, 9, kWhite);
             c.frame(3, 3, 9, 9, kBlack);
             c.fill(0, 0, 5, 5, kBlack);
         }},
        // Path tools: the two arrows, rectangle, ellipse, pen, add, delete,
        // convert, and the cutter.
        {578, [](Canvas& c) { c.shape({{4, 1}, {13, 10}, {9, 10}, {12, 16}, {10, 17}, {7, 11}, {4, 14}}, kWhite, kBlack); }},
        {579, [](Canvas& c) { c.shape({{4, 1}, {13, 10}, {9, 10}, {12, 16}, {10, 17}, {7, 11}, {4, 14}}, kBlack, kBlack); }},
        {580,
         [](Canvas& c) {
             c.frame(3, 3, 14, 14, kBlack);
             for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 3}, {14, 3}, {14, 14}, {3, 14}})
                 c.handle(x, y);
         }},
        {581,
         [](Canvas& c) {
             c.ellipse(2, 2, 15, 15, 0, kBlack);
             for (auto [x, y] : std::vector<std::pair<int, int>>{{8, 2}, {15, 8}, {9, 15}, {2, 9}})
                 c.handle(x, y);
         }},
        {582, [](Canvas& c) { nib(c); }},
        {583,
         [](Canvas& c) {
             nib(c);
             c.fill(13, 1, 17, 1, kBlack);
             c.fill(15, 0, 15, 4, kBlack);
         }},
        {584,
         [](Canvas& c) {
             nib(c);
             c.fill(13, 2, 17, 2, kBlack);
         }},
        {585,
         [](Canvas& c) {
             c.line(2, 15, 9, 4, kBlack);
             c.line(9, 4, 16, 15, kBlack);
             c.line(3, 4, 15, 4, kGrey);
             c.handle(9, 4);
             c.fill(2, 3, 3, 5, kGrey);
             c.fill(14, 3, 15, 5, kGrey);
         }},
        {586,
         [](Canvas& c) {
             c.shape({{1, 16}, {11, 3}, {15, 1}, {14, 5}, {3, 16}}, kLight, kBlack);
             c.thick(12, 4, 16, 0, kDark);
         }},
    };
    return t;
}

} // namespace

std::vector<Icon> all()
{
    std::vector<Icon> icons;
    for (const auto& [id, draw] : table()) {
        // A new canvas for each icon keeps drawings from showing through one another; its pixels
        // can then be moved out instead of copied.
        Canvas c(id == 452 ? 10 : 18);
        draw(c);
        icons.push_back({id, c.side, std::move(c.px)});
    }
    // The table is grouped by purpose and starts with 440 before 419, so the id order promised by
    // the header is made here.
    std::sort(icons.begin(), icons.end(), [](const Icon& a, const Icon& b) { return a.id < b.id; });
    return icons;
}

std::string fileName(int id)
{
    return "tool_" + std::to_string(id) + ".ico";
}

std::vector<uint8_t> icoFile(const Icon& icon)
{
    return tvicons::icoFile(uint32_t(icon.side), uint32_t(icon.side), icon.argb);
}

} // namespace toolicons
