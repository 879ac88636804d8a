#pragma once
// The editor's colour handles on the preview: the corner and edge swatches,
// the multi-colour stop strip with its markers, and the colour buttons,
// as arithmetic on the working stop list.
#include <cstdint>
#include <vector>

#include "generators/gradation/ToolGradation.h"

namespace QV {

// The preview's origin and side in the dialog.
struct GradationPreviewGeometry {
    int ox = 0;
    int oy = 0;
    int side = 0;

    int stripTop() const { return oy + side / 2 - 30; }
    int stripLength() const { return side - 32; }
};

struct StopMarker {
    int apexX, apexY;
    int leftX, rightX, baseY;
};

class GradationStops {
public:
    // The strip's "no stop here".
    static constexpr int kNoStop = -80000;
    static constexpr int kSwatchSide = 60;
    enum Button : int {
        SwapTopBottom = 3394,
        SwapLeftRight = 3395,
        SwapDiagonal = 3396,
        SwapTopPair = 3397,
        SwapBottomPair = 3398,
        SwapLeftPair = 3399,
        SwapRightPair = 3400,
        RotateLeft = 3401,
        RotateRight = 3402,
        SpreadEvenly = 3403,
    };

    // Shift hides a hovered index i as -i - 2; the strip's no-stop and -1
    // are left alone.
    static int hide(int hovered) { return hovered >= 0 ? -hovered - 2 : hovered; }
    static int reveal(int hovered) { return hovered < -1 && hovered != kNoStop ? -hovered - 2 : hovered; }

    // Per mille along the strip under x: 1..999 while dragging or with
    // Shift, else 0..1000.
    static int positionAt(const GradationPreviewGeometry& g, int x, bool dragOrShift);
    // The stop whose marker is nearest to x and closer than 16 pixels, the
    // lower index on a tie; kNoStop for none, no stops, or Shift.
    static int stopAt(const GradationPreviewGeometry& g, const std::vector<GradationStop>& stops, int x, bool shift);
    static bool onStrip(const GradationPreviewGeometry& g, int x, int y);
    // The swatch of a four-colour (0) or two-colour (1) kind under (x, y), -1 for none.
    static int swatchAt(const GradationPreviewGeometry& g, int kind, int x, int y);
    // The marker of stop `index` of `count` at `position`; the first and
    // last are half triangles pointing outwards.
    static StopMarker marker(const GradationPreviewGeometry& g, int index, int count, int position, bool hovered);

    // Light colours take black outlines.
    static bool isLight(const GradationStop& s);

    // Inserts a stop of mark 0 at its place by position and returns its
    // index (the new hovered index).
    static int addStop(std::vector<GradationStop>& stops, int position, GradationRgb colour);
    // The colour a new stop starts from: the preview at (x − ox − 16, 0)
    // evaluated with direction 0.
    static GradationRgb newStopColour(const GradationPreviewGeometry& g, ToolGradation& preview, int x);
    // Moves inner stop `index` to `position`, sorts, and returns where the
    // dragged stop is now (the first with its colour and position); an
    // index that is not inner changes nothing and is returned.
    static int dragInner(std::vector<GradationStop>& stops, int index, int position);
    // Removes an inner or outer stop of a list; false for an index outside.
    static bool remove(std::vector<GradationStop>& stops, int index);
    // Writes a colour into the hovered stop; false (nothing written) for a
    // negative or outside index.
    static bool setColour(std::vector<GradationStop>& stops, int index, GradationRgb colour);
    // Whether "delete colour" applies: the multi-colour kind and an inner stop.
    static bool canDelete(int kind, int count, int hovered);

    static bool buttonEnabled(int kind, int button);
    // Applies a colour button to the working list of a kind; false when
    // the button does not apply.
    static bool applyButton(int kind, int button, std::vector<GradationStop>& stops);
};

} // namespace QV
