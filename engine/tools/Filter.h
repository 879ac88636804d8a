#pragma once
// The root of every image filter: what a compose needs to run one, progress
// in steps with an idle hook between them, and the record an adjustment
// layer stores.
#include <cstdint>

#include "engine/tools/ToolObject.h"

namespace QV {

class ARCBase;

class Pinsel::Filter : public Pinsel::Obj {
public:
    Filter() = default;

    // Gradient-line queries of filters that take a line.
    virtual bool wantsLine() const { return false; }
    virtual bool lineGiven() const { return false; }
    virtual void lineInfo() {}

    // Remembers the clock for the idle hook; true.
    bool beginApply(void* context, Pinsel* engine) override;

    // The filter record: name, body length, body.
    virtual void write(ARCBase& archive);
    // The work over the target through the coverage; a block rectangle
    // (block indexes) limits it.
    virtual void apply(Pinsel* engine, const Array<FBitmap*>& coverage, const Rect* blockRect) = 0;
    // Honour the target's selection mask and skip where it is empty.
    virtual bool usesMask() const { return true; }
    virtual int capabilities() const { return 31; }
    // The progress caption; null for none.
    virtual const char* displayName() const { return name.length() > 1 ? name.text() : nullptr; }
    virtual void onIdle(Pinsel*) {}
    // Widens a pixel rectangle to the pixels the filter reads.
    virtual void prepare(Rect&) {}
    // The class's own fields, ending with an end marker.
    virtual void writeFields(ARCBase&) {}
    // The stored class name; a literal, never a run-time type name.
    virtual const char* className() const { return "Filter"; }

    // Runs apply through a compose; the engine's errors end only the run
    // and are remembered in lastError.
    void runOn(Pinsel* engine, const Array<FBitmap*>& coverage, const Rect* blockRect);

    void beginProgress(Pinsel* engine, int total);
    // Lets the engine's stop pass; true whenever it returns.
    bool stepProgress(Pinsel* engine, int n);
    void endProgress(Pinsel* engine);

    // Writes the Filter part of the body (after the name) into a body
    // archive.
    void writeBaseFields(ARCBase& archive);

    int32_t scale = 1;
    uint8_t progressOn = 1;
    uint8_t idleEnabled = 1;
    int32_t idleInterval = 500;
    int32_t lastIdle = 0;
    int32_t applying = 0;
    // How the last run ended: 0 done, else the engine error's code.
    int32_t lastError = 0;
    const Array<FBitmap*>* coverageList = nullptr;   // during a run
    FBitmap* target = nullptr;                       // during a run
};

// Writes a filter record's end marker: 99999999, or 99999998 and an empty
// extension when the archive is in extension mode.
void writeFilterEndMarker(ARCBase& archive);

} // namespace QV
