/*
 * Compares the two aspect ratios by cross-multiplying, which avoids fractions, and lets the
 * tighter side fill the view. A size of zero or less gives an empty rectangle.
 */
#include "ui/color/model/TextureFit.h"

#include <cstdint>

namespace tvcolor {

FitRect fitPreview(int iw, int ih, int cw, int ch)
{
    FitRect r;
    if (iw <= 0 || ih <= 0 || cw <= 0 || ch <= 0)
        return r;
    if (iw <= cw && ih <= ch) {
        r.width = iw;
        r.height = ih;
    } else {
        r.scaled = true;
        // 64-bit products: textures reach 16,384 on a side.
        if (static_cast<int64_t>(iw) * ch < static_cast<int64_t>(ih) * cw) {
            r.height = ch;
            r.width = static_cast<int>(static_cast<int64_t>(iw) * ch / ih);
        } else {
            // An image of 200 x 100 in a 100 x 100 view becomes 100 x 50, at y 25.
            r.width = cw;
            r.height = static_cast<int>(static_cast<int64_t>(cw) * ih / iw);
        }
    }
    r.x = (cw - r.width) / 2;
    r.y = (ch - r.height) / 2;
    return r;
}

} // namespace tvcolor
