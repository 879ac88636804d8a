#pragma once
// The backlight dialog's picture: where its two points and the circle
// about the first fall in pixels, which of them a press grabs, and what a
// drag of the grabbed one does to the record. Every pixel value saturates
// to the drawing range, whatever the record holds.
#include <cstdint>

#include "filters/dialogs/model/DirectionDial.h"
#include "filters/dialogs/model/LightRecords.h"

namespace QV::FlarePicker {

using DirectionDial::Pt;

// The picture's rectangle in the coordinates the pointer comes in.
struct Picture {
    int left = 0, top = 0;
    int width = 1, height = 1;   // taken as at least 1
};

enum Grab : int { kNothing = 0, kFirstPoint = 1, kSecondPoint = 2, kRim = 3 };

// A place in per cent of the picture's width and height, in pixels.
Pt toPixel(const Picture& pic, float x, float y);
// The circle's radius in pixels for a radius in per cent of the larger side.
int handleRadius(const Picture& pic, float radius);
// What a press at the pointer grabs: the rim over the second point over
// the first (8 per cent windows, an 8-pixel band about the rim); nothing
// outside the picture.
Grab pick(const Picture& pic, const FilterLensFlareParam& r, Pt pointer);
// The grabbed point follows the pointer, held at the picture's edges; the
// rim sets the radius from its distance to the first point, unbounded.
void track(const Picture& pic, FilterLensFlareParam& r, Grab grab, Pt pointer);

} // namespace QV::FlarePicker
