#pragma once
// The tone-curve editor's model: four channels of curves in field units
// (0..W-1 both ways, y upwards), shaped by control points through a spline,
// freehand lines or five level values, and read out as 256-entry tables in
// engine units. The window paints it and feeds it the mouse.
#include <cstdint>
#include <vector>

namespace QV {

// The pixels of the line from (x0, y0) to (x1, y1), start included and end
// excluded, stepped as the system's line enumeration steps them.
template <class Visit>
void enumerateLine(int x0, int y0, int x1, int y1, Visit visit)
{
    int dx = x1 - x0, dy = y1 - y0, sx = 1, sy = 1;
    if (dx < 0) {
        dx = -dx;
        sx = -1;
    }
    if (dy < 0) {
        dy = -dy;
        sy = -1;
    }
    // The longer axis steps every pixel, the other when the error says.
    int x = x0, y = y0;
    const bool alongX = dx > dy;
    int& major = alongX ? x : y;
    int& minor = alongX ? y : x;
    const int dMajor = alongX ? dx : dy, dMinor = alongX ? dy : dx;
    const int sMajor = alongX ? sx : sy, sMinor = alongX ? sy : sx;
    int err = 2 * dMinor - dMajor;
    for (int i = 0; i < dMajor; ++i) {
        visit(x, y);
        if (err > 0) {
            minor += sMinor;
            err += 2 * dMinor - 2 * dMajor;
        } else {
            err += 2 * dMinor;
        }
        major += sMajor;
    }
}

struct CurvePoint {
    float x = 0, y = 0;
    bool operator==(const CurvePoint&) const = default;
};

// The spline's weights of one segment at parameter t: the first segment
// runs from point 0 to 1, the inner ones from 1 to 2, the last from 2 to 3.
enum class SplineSegment { First, Inner, Last };
void splineWeights(SplineSegment segment, double t, double w[4]);

class ToneCurveModel {
public:
    static constexpr int kChannels = 4;
    static constexpr int kMaxPoints = 20;
    enum Mode { PointCurve = 0, Freehand = 1, Levels = 2 };
    enum DragState { PointIdle = 0, FreehandIdle = 1, LevelDisplay = 2, Drawing = 3, Dragging = 4 };
    enum Event { Press = 0, Move = 1, Release = 2 };
    enum Cursor { CursorKeep = 0, CursorOverPoint = 1, CursorCurve = 2 };

    // What an event asks of the window: the notifications to send, a
    // repaint, the cursor to show.
    struct Outcome {
        bool curveChanged = false;
        bool pointerMoved = false;
        bool repaint = false;
        Cursor cursor = CursorKeep;
    };

    using Samples = std::vector<CurvePoint>;

    // Fresh arrays for a field W units wide (at least 2), every channel the
    // identity with two points; channel, mode and histograms stay.
    void initialise(int fieldWidth);
    bool ready() const { return width_ > 0; }
    // Identity again and no point selected.
    void reset();

    // False when nothing changed (or the channel is outside 0..3).
    bool setChannel(int channel, bool redraw);
    // False for the current mode or one outside 0..2. Point mode replaces
    // every channel's curve by the spline through its points.
    bool setEditMode(int mode);
    // The mode of curves just given (setCurves): they stay as they are in
    // point mode too, being the block's or the file's own.
    bool setEditModeKeepingCurves(int mode);
    // Level correction of the current channel: gamma x 100, levels 0..255.
    void setLevels(int gamma, int inputBlack, int inputWhite, int outputBlack, int outputWhite);
    void setHistograms(const int32_t counts[kChannels * 256]);

    // Tables in engine units, point counts, points on the 0..255 scale.
    // A table entry read from samples that are still those a table was
    // given with (setCurves, the identity, levels at gamma 1.00) is that
    // table's entry, and points still where they were given are those given:
    // a curve nobody changed reads out as it came, bit for bit.
    void getCurves(int32_t tables[kChannels][256], int32_t counts[kChannels],
                   float points[kChannels][kMaxPoints][2]) const;
    // The inverse; counts are limited to 2..20.
    void setCurves(const int32_t tables[kChannels][256], const int32_t counts[kChannels],
                   const float points[kChannels][kMaxPoints][2]);
    // Freehand mode only; false otherwise.
    bool smooth();

    // A mouse event at field coordinates (x to the right, y upwards).
    Outcome feed(Event event, int x, int y);
    // Client coordinates to field units: a 2-pixel border, y turned over.
    static void clientToField(int clientX, int clientY, int clientHeight, int& x, int& y)
    {
        x = clientX - 2;
        y = (clientHeight - 2) - clientY - 1;
    }

    int width() const { return width_; }
    int channel() const { return channel_; }
    int editMode() const { return mode_; }
    int dragState() const { return drag_; }
    int selectedPoint() const { return selected_; }
    int pointerX() const { return pointerX_; }
    int pointerY() const { return pointerY_; }
    int pointCount(int ch) const { return counts_[ch]; }
    const CurvePoint* points(int ch) const { return points_[ch]; }
    const Samples& curve(int ch) const { return curve_[ch]; }
    const Samples& freehand(int ch) const { return freehand_[ch]; }
    const Samples& levels(int ch) const { return levels_[ch]; }
    const int32_t* histogram(int ch) const { return histograms_[ch]; }
    // The samples painted for the current channel in the current mode.
    const Samples& shownCurve() const;

    // Rebuilds the spline of one channel from its points (into its curve).
    void rebuildSpline(int ch);

private:
    // What a channel was given: a table with the curve's samples it was
    // shown by, and points on the 0..255 scale with the field points they
    // became.
    struct Given {
        bool hasTable = false;
        int32_t table[256] = {};
        std::vector<float> heights;
        bool hasPoints = false;
        int count = 0;
        CurvePoint field[kMaxPoints] = {};
        float scale[kMaxPoints][2] = {};
    };

    void ensureReady();
    void identity(int ch);
    // The channel's freehand curve as it is now shows the table.
    void giveTable(int ch, const int32_t table[256]);
    bool pointsAsGiven(int ch) const;
    void drawSamples(Samples& into, int x0, int y0, int x1, int y1) const;
    bool hover(int x);
    bool insertPoint(int x, int y);
    bool moveSelected(int x, int y);
    bool removeSelectedIfOnNeighbour();
    int clampField(int v) const { return v < 0 ? 0 : v > width_ - 1 ? width_ - 1 : v; }

    int width_ = 0;
    int channel_ = 0;
    int mode_ = PointCurve;
    int drag_ = PointIdle;
    int selected_ = -1;
    int lastX_ = 0, lastY_ = 0;
    int pointerX_ = 0, pointerY_ = 0;
    int32_t histograms_[kChannels][256] = {};
    int counts_[kChannels] = {};
    CurvePoint points_[kChannels][kMaxPoints] = {};
    Samples curve_[kChannels], freehand_[kChannels], levels_[kChannels];
    Given given_[kChannels];
};

} // namespace QV
