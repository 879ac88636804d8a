/*
 * Computes the texts the other edits show when one of them is typed in. The typed text is parsed
 * and clamped, converted between percent and pixels against the source size, and formatted.
 * Without the link only the other edit of the same axis changes; with it, the second axis follows
 * at the same percentage.
 */
#include "document/dialogs/ScaleDialogEdits.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace scaleedits {

namespace {

std::string decimal(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    return buf;
}

std::string twoPlaces(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Keeps percentOfPixels from dividing by zero when a source size is 0.
int atLeast1(int v) { return v < 1 ? 1 : v; }

} // namespace

double typedPercent(const char* text)
{
    // Text that does not start with a number parses as 0 and so ends at the lowest percentage.
    double p = text ? std::strtod(text, nullptr) : 0.0;
    if (!(p >= kMinPercent)) // also NaN
        p = kMinPercent;
    return p > kMaxPercent ? kMaxPercent : p;
}

int typedPixels(const char* text)
{
    errno = 0;
    // strtoll saturates on overflow, so an overlong row of digits still ends at kMaxPixels.
    const long long n = text ? std::strtoll(text, nullptr, 10) : 0;
    if (n <= 0)
        return kMinPixels;
    return n > kMaxPixels ? kMaxPixels : int(n);
}

int pixelsOfPercent(int source, double percent)
{
    // The half is added before the hundredth is taken, so it shifts the result by just 0.005 pixel
    // and does not round to nearest: 333 at 50 percent gives 166.505, hence 166.
    return int(std::trunc((double(atLeast1(source)) * percent + 0.5) * 0.01));
}

double percentOfPixels(int pixels, int source) { return double(pixels) * 100.0 / double(atLeast1(source)); }

int linkedPixels(int source, double percent) { return int(std::trunc(double(atLeast1(source)) * percent * 0.01)); }

Update percentTyped(Axis axis, const char* text, int sourceWidth, int sourceHeight, bool linked)
{
    const double p = typedPercent(text);
    Update u;
    const bool w = axis == Axis::Width;
    (w ? u.widthPixels : u.heightPixels) = decimal(pixelsOfPercent(w ? sourceWidth : sourceHeight, p));
    // The other percent edit repeats the typed text as it stands, while the pixels use the clamped
    // value: 2000 typed with a source height of 100 gives 1600 pixels.
    if (linked) {
        (w ? u.heightPercent : u.widthPercent) = std::string(text ? text : "");
        (w ? u.heightPixels : u.widthPixels) = decimal(pixelsOfPercent(w ? sourceHeight : sourceWidth, p));
    }
    return u;
}

Update pixelsTyped(Axis axis, const char* text, int sourceWidth, int sourceHeight, bool linked)
{
    const bool w = axis == Axis::Width;
    const double p = percentOfPixels(typedPixels(text), w ? sourceWidth : sourceHeight);
    Update u;
    const std::string shown = twoPlaces(p);
    (w ? u.widthPercent : u.heightPercent) = shown;
    // The pixels come from the unrounded percentage, not the two places shown: 100 typed for a
    // source width of 300 shows 33.33 and turns a height of 200 into 66.
    if (linked) {
        (w ? u.heightPercent : u.widthPercent) = shown;
        (w ? u.heightPixels : u.widthPixels) = decimal(linkedPixels(w ? sourceHeight : sourceWidth, p));
    }
    return u;
}

} // namespace scaleedits
