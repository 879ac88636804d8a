#pragma once
// The gradient page's controls as the gradient they stand for.
#include "ui/color/model/ColorSource.h"

namespace tvcolor {

enum Direction : int { DirAToB = 0, DirBToA = 1, DirABA = 2, DirBAB = 3 };

struct GradientControls {
    int direction = DirAToB;   // the direction button that is on
    int modelButton = 0;       // first model button on: RGB, HSV1, HSV2, HLS1, HLS2
    int styleEntry = 0;
    int repeatEntry = 0;
    int distortionEntry = 0;
    int middle = 50;           // slider 0..100
};

int shapeOfStyleEntry(int entry);
int modelOfButton(int button);
// Whether the distortion combo is enabled for a repeat selection.
inline bool distortionEnabled(int repeatEntry) { return repeatEntry != 0; }

// The gradient between the drawing and the background colour that the
// controls describe (ratio 0.75).
GradientSettings gradientOf(const GradientControls& c, const QV::ChannelValues& drawing,
                            const QV::ChannelValues& background);

} // namespace tvcolor
