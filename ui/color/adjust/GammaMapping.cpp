/*
 * Converts between slider positions, gamma values and their text, and finds input levels from a
 * histogram. Gammas are integers in hundredths, and the slider scale is logarithmic, so equal
 * thumb distances multiply the gamma by equal factors. The functions keep no state.
 */
#include "ui/color/adjust/GammaMapping.h"

#include <cmath>
#include <cstdio>

namespace QV {

namespace gamma_mapping {

int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace gamma_mapping

int gammaFromSlider(int m, int b, int w, int currentGamma)
{
    // Equal thumbs would give 0/0.
    if (w <= b)
        return currentGamma;
    // Maps b..w to -1..1, the exponent of 10. With b = 0, w = 255 and m = 64, x is about -0.498
    // and the gamma 31.
    const double x = 2.0 * (static_cast<double>(m) - b) / (static_cast<double>(w) - b) - 1.0;
    if (x > 1)
        return 999;
    return gamma_mapping::clampInt(static_cast<int>(100.0 * std::pow(10.0, x)), 10, 999);
}

int snapGamma(int gamma) { return gamma >= 95 && gamma <= 105 ? 100 : gamma; }

int sliderFromGamma(int gamma, int b, int w, int currentMiddle)
{
    // Several gammas or thumbs can round together, so recomputing could shift a thumb that already
    // fits.
    if (w - b > 0 && gammaFromSlider(currentMiddle, b, w, -1) == gamma)
        return currentMiddle;
    if (w <= b)
        return b;
    const double g = gamma_mapping::clampInt(gamma, 10, 999);
    // The inverse of gammaFromSlider: gamma 100 has logarithm 0, so over 0..255 the thumb is 127
    // after truncation.
    const int m = b + static_cast<int>(0.5 * (std::log10(g / 100.0) + 1.0) * (w - b));
    return gamma_mapping::clampInt(m, b, w);
}

std::string formatGamma(int gamma)
{
    char text[32];
    const unsigned g = gamma < 0 ? 0u : static_cast<unsigned>(gamma);
    std::snprintf(text, sizeof text, "%u.%02u", g / 100, g % 100);
    return text;
}

int parseGamma(const std::string& whole)
{
    // The cut comes before the syntax check, so "1.005" is read as "1.00" and gives 100.
    const std::string text = whole.substr(0, 4);
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    int integer = 0;
    while (i < text.size() && gamma_mapping::isDigit(text[i]))
        integer = integer * 10 + (text[i++] - '0');
    int hundredths = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        int digits = 0;
        while (i < text.size() && gamma_mapping::isDigit(text[i])) {
            hundredths = hundredths * 10 + (text[i++] - '0');
            ++digits;
        }
        if (digits > 2)
            return 0;
        // A single decimal means tenths: "1.5" gives 150, not 105.
        if (digits == 1)
            hundredths *= 10;
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i != text.size())
        return 0;
    return integer * 100 + hundredths;
}

bool gammaTextWaits(const std::string& t)
{
    // Text that already gives a gamma isn't waiting: "1" reads as 100.
    if (parseGamma(t) != 0)
        return false;
    return t.empty() || t == "0" || t == "." || t == "0." || (t.size() == 2 && t[0] != '0' && t[0] != '.');
}

bool limitGamma(int& gamma)
{
    if (gamma >= 10 && gamma <= 999)
        return false;
    gamma = gamma < 10 ? 10 : 999;
    return true;
}

InputLevels autoLevels(const int32_t h[256])
{
    InputLevels out;
    int64_t total = 0, largest = 0;
    for (int i = 0; i < 256; ++i) {
        total += h[i];
        largest = h[i] > largest ? h[i] : largest;
    }
    if (total <= 0)
        return out;
    // With 65,536 counts and a peak of 2,000, edge is 327 and low is 20.
    const int64_t edge = total / 200, low = largest / 100;
    int64_t sum = 0;
    for (int j = 0; j < 256; ++j) {
        sum += h[j];
        // The loop runs on past busy levels, so black ends at the last sparse level reached before
        // the running sum exceeds edge. The white loop mirrors this from 255 down.
        if (sum <= edge && h[j] <= low)
            out.black = j;
    }
    sum = 0;
    for (int n = 255; n >= 0; --n) {
        sum += h[n];
        if (sum <= edge && h[n] <= low)
            out.white = n;
    }
    // Counts from outside could cross the two ends.
    if (out.black > out.white)
        out = {};
    return out;
}

} // namespace QV
