#pragma once
// A recorder: a named list of tracks with its menu and function-key settings.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tiles/String.h"
#include "ui/books/macro/MacroTrack.h"

namespace QV {
class ARCBase;
}
class MacroInArc;

class CMacro {
public:
    CMacro();
    ~CMacro();
    CMacro(const CMacro&) = delete;
    CMacro& operator=(const CMacro&) = delete;

    CMacro* Clone() const;

    // Recorder record: fields in order, the track count, the tracks.
    bool Write(QV::ARCBase& ar) const;
    // Fills this recorder from a record; keys and flags come back in range.
    // Raises the stream error on damage (the caller discards the recorder).
    void Read(MacroInArc& ar);

    int32_t format = kFormat;
    QV::String name;           // no text until named
    uint8_t firstFlag = 1;
    uint8_t secondFlag = 1;
    uint8_t expanded = 1;
    int32_t functionKey = 0;   // 0 or a virtual key 113 (F2) to 123 (F12)
    uint8_t shift = 0;
    uint8_t ctrl = 0;
    uint8_t menu = 0;
    std::vector<std::unique_ptr<CMacroCmd>> tracks;

    static constexpr int32_t kFormat = 4096;
    static constexpr int32_t kFirstKey = 113;
    static constexpr int32_t kLastKey = 123;
    // The smallest recorder record: format, name length, three flags, key,
    // three flags, track count.
    static constexpr int kMinRecord = 4 + 4 + 3 + 4 + 3 + 4;
};
