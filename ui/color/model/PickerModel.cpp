/*
 * Turns slider, typed and field edits into changes of one current colour, and derives the ramp,
 * the ranges and the history from it. Edits go through setComponent, for which
 * setSelectedComponent and takeFieldAxes build the argument lists. Channels 1..3 become 1..6 by
 * adding 3 in HSV mode, and that numbering joins component, fieldMode and the drawing of the ramp.
 */
#include "ui/color/model/PickerModel.h"

#include <algorithm>
#include <cstring>

#include "engine/tiles/colour/HsvColor.h"
#include "ui/color/model/ColorField.h"

namespace tvcolor {

bool PickerModel::setComponent(int red, int green, int blue, int hue, int saturation, int value)
{
    PickerColor& c = current;
    // The first component asked for (not -1) replaces its value in its own
    // half; the other half is computed from that.
    const int asked[6] = {red, green, blue, hue, saturation, value};
    int32_t halves[6] = {c.red, c.green, c.blue, c.hue, c.saturation, c.value};
    for (int i = 0; i < 6; ++i) {
        // -1 marks a place not asked for, so it cannot be passed as a value; 0 can.
        if (asked[i] == -1)
            continue;
        // Compared before the setter clamps: hue 400 asked for at 359 answers true, though hue
        // stays 359.
        if (asked[i] == halves[i])
            return false;
        halves[i] = asked[i];
        if (i < 3)
            c.setRgb(halves[0], halves[1], halves[2]);
        else
            c.setHsv(halves[3], halves[4], halves[5]);
        return true;
    }
    return false;
}

int PickerModel::component(int field) const
{
    switch (field + (hsv ? 3 : 0)) {
    case 1: return current.red;
    case 2: return current.green;
    case 3: return current.blue;
    case 4: return current.hue;
    case 5: return current.saturation;
    case 6: return current.value;
    default: return 0;
    }
}

int PickerModel::selectedComponent() const { return channel >= 1 && channel <= 3 ? component(channel) : 0; }

bool PickerModel::setSelectedComponent(int v)
{
    int args[6] = {-1, -1, -1, -1, -1, -1};
    if (channel < 1 || channel > 3)
        return false;
    // HSV mode with channel 2 gives index 4, the saturation place.
    args[(hsv ? 3 : 0) + channel - 1] = v;
    return setComponent(args[0], args[1], args[2], args[3], args[4], args[5]);
}

unsigned PickerModel::pushHistory()
{
    if (!colourUsed)
        return 0;
    int match = -1;
    // The last slot is not searched: a match there would shift the whole list anyway, which is
    // also what happens without a match.
    for (int k = 0; k < kHistory - 1 && match < 0; ++k)
        if (history[k] == current)
            match = k;
    unsigned changed = 0;
    if (match != 0) {
        const int last = match > 0 ? match : kHistory - 1;
        // Runs from the back so that each copy reads an entry not yet overwritten. With a match at
        // 2, slots 2 and 1 take the old 1 and 0, and slots 3 to 9 stay.
        for (int k = last; k > 0; --k) {
            if (!(history[k] == history[k - 1]))
                changed |= 1u << k;
            history[k] = history[k - 1];
        }
        if (!(history[0] == current))
            changed |= 1u;
        history[0] = current;
    }
    colourUsed = false;
    return changed;
}

int PickerModel::modeCode() const
{
    // Channel 0 has no code of its own: it is coded like channel 3 and comes back as that.
    const int c = channel == 1 ? 0 : channel == 2 ? 1 : 2;
    return (hsv ? 3 : 0) + c;
}

bool PickerModel::restoreMode(int code)
{
    if (code < 0 || code > 5)
        return false;
    hsv = code >= 3;
    // Code 4 gives HSV and channel 2, the reverse of modeCode.
    channel = code % 3 + 1;
    return true;
}

int PickerModel::sliderMaximum() const
{
    if (!hsv)
        return 65535;
    return channel == 1 ? 359 : 100;
}

int PickerModel::fieldMode() const
{
    if (channel < 1 || channel > 3)
        return 0;
    return (hsv ? 3 : 0) + channel;
}

void PickerModel::takeFieldAxes(const PickerColor& f)
{
    // One setComponent call takes one component, so each axis needs its own. Both axes lie in the
    // same half as the selected component, which is why the second call keeps the first one's
    // value and the selected one stays as it was.
    switch (fieldMode()) {
    case FieldRed:
        setComponent(-1, f.green, -1, -1, -1, -1);
        setComponent(-1, -1, f.blue, -1, -1, -1);
        break;
    case FieldGreen:
        setComponent(f.red, -1, -1, -1, -1, -1);
        setComponent(-1, -1, f.blue, -1, -1, -1);
        break;
    case FieldBlue:
        setComponent(f.red, -1, -1, -1, -1, -1);
        setComponent(-1, f.green, -1, -1, -1, -1);
        break;
    case FieldHue:
        setComponent(-1, -1, -1, -1, f.saturation, -1);
        setComponent(-1, -1, -1, -1, -1, f.value);
        break;
    case FieldSaturation:
        setComponent(-1, -1, -1, f.hue, -1, -1);
        setComponent(-1, -1, -1, -1, -1, f.value);
        break;
    case FieldValue:
        setComponent(-1, -1, -1, f.hue, -1, -1);
        setComponent(-1, -1, -1, -1, f.saturation, -1);
        break;
    default: break;
    }
}

int PickerModel::rampHeight() const
{
    if (channel < 1 || channel > 3)
        return 0;
    if (!hsv)
        return 256;
    return channel == 1 ? 360 : 101;
}

void PickerModel::buildRamp(uint8_t* pixels) const
{
    const int rows = rampHeight();
    const uint8_t r8 = narrow16(static_cast<uint16_t>(current.red));
    const uint8_t g8 = narrow16(static_cast<uint16_t>(current.green));
    const uint8_t b8 = narrow16(static_cast<uint16_t>(current.blue));
    for (int i = 0; i < rows; ++i) {
        uint8_t r = r8, g = g8, b = b8;
        // Wraps above 255, which matters only to the hue ramp with its 360 rows; the HSV cases use
        // i itself.
        const uint8_t level = static_cast<uint8_t>(i);
        switch (fieldMode()) {
        case FieldRed: r = level; break;
        case FieldGreen: g = level; break;
        case FieldBlue: b = level; break;
        case FieldHue: QV::hsvToRgb8(i, current.saturation, current.value, &r, &g, &b); break;
        case FieldSaturation: QV::hsvToRgb8(current.hue, i, current.value, &r, &g, &b); break;
        // Reached for FieldValue only: without a channel there are 0 rows and the loop does not
        // run.
        default: QV::hsvToRgb8(current.hue, current.saturation, i, &r, &g, &b); break;
        }
        // A row is 8 * 3 = 24 bytes, a multiple of four, so the rows follow each other without
        // padding.
        uint8_t* row = pixels + static_cast<size_t>(i) * kRampWidth * 3;
        for (int x = 0; x < kRampWidth; ++x) {
            row[x * 3] = b;
            row[x * 3 + 1] = g;
            row[x * 3 + 2] = r;
        }
    }
}

int PickerModel::clampTyped(int field, int v) const
{
    if (!hsv)
        return std::clamp(v, 0, 65535);
    return std::clamp(v, 0, field == 1 ? 359 : 100);
}

void storeModeRecord(int code, uint8_t out[4])
{
    // Shifting fixes the byte order whatever the machine's own is: code 4 is stored as 4, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint32_t>(code) >> (8 * i));
}

int readModeRecord(const uint8_t* data, int32_t size)
{
    // restoreMode refuses -1, so the answer for a bad record can be handed straight to it.
    if (!data || size != 4)
        return -1;
    return static_cast<int>(static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                            static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24);
}

} // namespace tvcolor
