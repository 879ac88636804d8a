#pragma once
// The level controls of the tone-curve dialog: the input slider's middle
// thumb as a gamma, the gamma's text, and automatic input levels.
#include <cstdint>
#include <string>

namespace QV {

// Gamma x 100 (10..999) of the middle thumb m between the black thumb b and
// the white thumb w: 1.00 half way, 0.10 at b, 9.99 at w. When w is not
// above b, the current gamma stays.
int gammaFromSlider(int m, int b, int w, int currentGamma);
// The dialog's snap: 95..105 is exactly 1.00.
int snapGamma(int gamma);
// The middle thumb for a gamma: the current one while it already gives the
// gamma, else the position of the gamma's logarithm, within b..w.
int sliderFromGamma(int gamma, int b, int w, int currentMiddle);

// "%lu.%02u" of gamma / 100 and gamma % 100.
std::string formatGamma(int gamma);
// The gamma edit's text (at most its first four characters): leading
// spaces, an integer part, up to two decimals, trailing spaces; anything
// else reads as 0.
int parseGamma(const std::string& text);
// True while the text is the start of a number that still reads as 0
// (empty, "0", ".", "0." or two characters not starting with 0 or a point).
bool gammaTextWaits(const std::string& text);
// The nearer bound for a gamma outside 10..999; false when within.
bool limitGamma(int& gamma);

struct InputLevels {
    int black = 0, white = 255;
    bool operator==(const InputLevels&) const = default;
};
// Input black and white that clip half a per cent of the counts at each
// end, skipping levels that hold more than a hundredth of the peak.
InputLevels autoLevels(const int32_t histogram[256]);

} // namespace QV
