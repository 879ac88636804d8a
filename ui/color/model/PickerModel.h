#pragma once
// The picker page's state apart from its window: the current colour, the
// ten used colours, the mode and channel, and the rules that tie them to
// the slider, the colour field and the ramp.
#include <cstdint>

#include "ui/color/model/PickerColor.h"

namespace tvcolor {

class PickerModel {
public:
    static constexpr int kHistory = 10;
    static constexpr int kRampWidth = 8;

    PickerColor current;
    PickerColor history[kHistory];
    bool colourUsed = false;
    bool deepValues = false;
    bool hsv = false;   // mode button
    int channel = 1;    // channel button 1..3, 0 for none selected

    // Sets the first argument that is not -1; false, changing nothing, when
    // it equals the current component. The other half is recomputed.
    bool setComponent(int red, int green, int blue, int hue, int saturation, int value);
    // Places 0..5 of the current colour in this mode's order (red, green,
    // blue or hue, saturation, value) for field 1..3.
    int component(int field) const;
    // The component the mode and channel select (the slider's value).
    int selectedComponent() const;
    // setComponent in the selected place.
    bool setSelectedComponent(int v);

    // Moves the current colour to the front of the history when it was
    // used; answers a bit per entry that changed.
    unsigned pushHistory();

    // 0..2 RGB channel 1..3, 3..5 HSV channel 1..3.
    int modeCode() const;
    // False, changing nothing, for a code outside 0..5.
    bool restoreMode(int code);

    int sliderMaximum() const;   // the slider's range is 0..maximum
    int fieldMode() const;       // the colour field's mode, 0 without a channel
    // Takes the two axis components of the field's colour, in the page's order.
    void takeFieldAxes(const PickerColor& field);

    // The ramp: kRampWidth pixels wide, rampHeight() rows bottom-up,
    // 24-bit blue, green, red; no display mapping. 0 rows without a channel.
    int rampHeight() const;
    void buildRamp(uint8_t* pixels) const;

    // Field clamps of a typed value for field 1..3 of the mode.
    int clampTyped(int field, int v) const;
};

// Record 135: the mode code as 4 little-endian bytes.
void storeModeRecord(int code, uint8_t out[4]);
// The code when the record is exactly 4 bytes, else -1.
int readModeRecord(const uint8_t* data, int32_t size);

} // namespace tvcolor
