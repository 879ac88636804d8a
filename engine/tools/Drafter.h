#pragma once
// The engine's drafter: the path drafter with the engine's cursor, undo,
// capture and status services.
#include "engine/geometry/path/Drafter.h"
#include "engine/tools/Pinsel.h"

namespace QV {

class Pinsel::Drafter : public FStroke::Drafter {
public:
    explicit Drafter(Pinsel* e) : engine(e) {}

    // Tool cursor: 0 for kinds 0 and 1, the path-edit cursors for 2 to 5.
    void setCursor(int kind) override;
    // One path edit becomes one document undo record (or joins the open
    // group).
    void commitUndo(void* context, FStroke::UndoAry* list) override;
    void captureMouse(void* context) override;
    void releaseMouse(void* context) override;
    // The engine drafter clears the status list here.
    void pressHook() override;
    void showInfo(PinselInfo* info) override;
    void showPointInfo(const TmpPoint<float>& point, int kind) override;
    void showPoint(const TmpPoint<float>& point) override;
    // Hands a distance value to the status list.
    void showDistance(const TmpPoint<float>& vector) override;

    Pinsel* engine;   // not owned
};

} // namespace QV
