#pragma once
// What the filter runner needs of the view it runs on and of the main
// frame, as two small interfaces: the runner knows nothing of the shell.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>

class DocImage;
class TvkPinsel;
namespace QV {
class FBitmap;
namespace FStroke {
class Basis;
}
} // namespace QV

// The view a filter command runs on.
class FilterViewHook {
public:
    virtual ~FilterViewHook() = default;
    // The window that receives the worker's three messages.
    virtual HWND filterWindow() = 0;
    virtual DocImage* filterImage() = 0;
    // The document's busy flag: commands and input stay off it.
    virtual bool filterBusy() = 0;
    virtual void setFilterBusy(bool busy) = 0;
    virtual QV::FBitmap* filterLayerGroup() = 0;
    virtual QV::FStroke::Basis* filterActivePath() = 0;
    // Held by the worker while its engine writes the document's pixels.
    virtual std::mutex* filterPixelLock() = 0;
    // Whether the view has taken a command over to finish in the background.
    virtual bool filterInBackground() = 0;
};

// Receives the filter steps to record: macro kind, a copy of the parameter
// block (null for a size of 0) and its size.
using FilterStepRecorder = std::function<void(int macroKind, const uint8_t* block, int size)>;

// The main frame as the runner sees it.
class FilterHost {
public:
    virtual ~FilterHost() = default;
    // The three manual-reset events: progress acknowledged, cancel, discard.
    virtual HANDLE progressEvent() = 0;
    virtual HANDLE cancelEvent() = 0;
    virtual HANDLE discardEvent() = 0;
    virtual bool recordingActive() = 0;
    // The program's tool engine, which immediate commands run through.
    virtual TvkPinsel* mainEngine() = 0;
    virtual void showWaitCursor(bool on) = 0;
    virtual void updateClientWindow() = 0;
    virtual void drawStatusProgress(int total, int done) = 0;
    virtual void enableMenu(bool on) = 0;
    // The low-memory message, once per failed render.
    virtual void showMemoryMessage() = 0;

    // Records one filter step while the recording flag is set; nothing
    // until a recorder is connected.
    void recordFilterStep(int macroKind, const void* block, int size);
    static void setStepRecorder(FilterStepRecorder recorder);
};

void setFilterHost(FilterHost* host);
FilterHost* filterHost();
