/*
 * Turns the gradient page's control positions into GradientSettings, replacing entries outside
 * their lists with defaults.
 */
#include "ui/color/model/GradientPageValues.h"

namespace tvcolor {

int shapeOfStyleEntry(int entry)
{
    static constexpr int kShapes[] = {2, 7, 5, 6, 3, 4};
    return entry >= 0 && entry < 6 ? kShapes[entry] : 2;
}

int modelOfButton(int button)
{
    static constexpr int kModels[] = {0, 3, 4, 1, 2};
    return button >= 0 && button < 5 ? kModels[button] : 0;
}

GradientSettings gradientOf(const GradientControls& c, const QV::ChannelValues& drawing,
                            const QV::ChannelValues& background)
{
    GradientSettings g;
    // For DirBAB the background becomes end A, the drawing colour end B, and backAndForth is 1.
    const bool fromB = c.direction == DirBToA || c.direction == DirBAB;
    g.endA = fromB ? background : drawing;
    g.endB = fromB ? drawing : background;
    g.backAndForth = c.direction == DirABA || c.direction == DirBAB ? 1 : 0;
    g.shape = shapeOfStyleEntry(c.styleEntry);
    g.repeat = c.repeatEntry >= 0 && c.repeatEntry < 10 ? c.repeatEntry + 1 : 1;
    // Distortion counts only with repeats: repeat entry 0 means one pass and forces 0, while entry
    // 2 means three and keeps a distortion of 0 to 4.
    g.distortion = g.repeat == 1 || c.distortionEntry < 0 || c.distortionEntry > 4 ? 0 : c.distortionEntry;
    g.middle = static_cast<float>(c.middle) * 0.01f;
    g.colourModel = modelOfButton(c.modelButton);
    g.ratio = 0.75f;
    return g;
}

} // namespace tvcolor
