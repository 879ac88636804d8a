#pragma once
// Where a texture preview puts an image of iw x ih in a view of cw x ch:
// unscaled when it fits, else scaled to fit with its proportions; centred.
namespace tvcolor {

struct FitRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool scaled = false;
    bool operator==(const FitRect&) const = default;
};

FitRect fitPreview(int iw, int ih, int cw, int ch);

} // namespace tvcolor
