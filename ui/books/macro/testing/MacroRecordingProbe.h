#pragma once
// For tests of recording places: registers itself as the recording target
// (and, unless told to use the program's own flag, as a host whose flag is
// on), keeps every track it is given and restores the previous registrations
// when it goes.
#include <memory>
#include <vector>

#include "ui/books/macro/MacroRecording.h"
#include "ui/books/macro/MacroTrack.h"

class MacroRecordingProbe : public MacroHost, public MacroStepSink {
public:
    enum class Flag { Own, Program };

    explicit MacroRecordingProbe(Flag flag = Flag::Own);
    ~MacroRecordingProbe() override;
    MacroRecordingProbe(const MacroRecordingProbe&) = delete;
    MacroRecordingProbe& operator=(const MacroRecordingProbe&) = delete;

    bool recordingActive() const override { return recording; }
    void setRecordingActive(bool on) override { recording = on; }
    bool AppendStep(CMacroCmd* track) override;

    // Step ids of the tracks kept, in order.
    std::vector<int> stepIds() const;

    bool recording = true;   // the flag when the probe is the host
    bool refuse = false;     // answer false to every track
    int offered = 0;         // tracks offered, taken or not
    std::vector<std::unique_ptr<CMacroCmd>> tracks;

private:
    bool ownsHost_;
    MacroHost* previousHost_ = nullptr;
    MacroStepSink* previousSink_;
};
