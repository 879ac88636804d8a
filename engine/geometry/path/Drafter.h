#pragma once
// The path side of the tool engine's feedback drawer: forwards events to
// the current path command, runs path aids, groups path undo units into
// one step, snaps to the grid and hands feedback shapes to the views.
#include <cstdint>

#include "engine/tiles/Array.h"
#include "engine/tiles/TmpPoint.h"
#include "engine/tiles/TmpPolyPolygon.h"

namespace QV {
class GStroke;
// The tool engine's status value (its Info); this library never sees its
// body, so the engine's nested name must stand for this type.
class PinselInfo;
} // namespace QV

namespace QV::FStroke {

class Aid;
class Base;
class Basis;
class Cmd;
class Undo;
class UndoAry;
class View;

class Drafter {
public:
    enum Modifier : uint8_t { ShiftHeld = 1, CtrlHeld = 2 };
    enum Key : int { KeyShift = 2000, KeyCtrl = 2001 };

    // Opens an undo group for its lifetime; an error that passes closes it.
    class UndoGroup {
    public:
        UndoGroup(Drafter& drafter, void* ctx);
        UndoGroup(const UndoGroup&) = delete;
        UndoGroup& operator=(const UndoGroup&) = delete;
        ~UndoGroup() noexcept(false);

    private:
        Drafter& drafter_;
        int unwinding_;
    };

    Drafter();
    Drafter(const Drafter&) = delete;
    Drafter& operator=(const Drafter&) = delete;
    virtual ~Drafter();

    virtual void leftDown(void* ctx, const TmpPoint<float>& p);
    virtual void leftUp(void* ctx, const TmpPoint<float>& p);
    virtual void doubleClick(void* ctx, const TmpPoint<float>& p);
    virtual void pointerMove(void* ctx, const TmpPoint<float>& p);
    virtual void rightDown(void* ctx, const TmpPoint<float>& p);
    virtual void rightUp(void* ctx, const TmpPoint<float>& p);
    virtual void spareEvent(void* ctx, const TmpPoint<float>& p);
    virtual void timer(void* ctx);
    virtual void idle(void* ctx);
    virtual void keyDown(void* ctx, int key, int flags);
    virtual void keyUp(void* ctx, int key);
    virtual void setCursor(int) {}
    // Takes the finished list; the base drops it.
    virtual void commitUndo(void* ctx, UndoAry* list);
    virtual void captureMouse(void*) {}
    virtual void releaseMouse(void*) {}
    virtual void pressHook() {}
    // Ownership passes; the base ignores it.
    virtual void showInfo(PinselInfo*) {}
    virtual void showPointInfo(const TmpPoint<float>&, int) {}
    virtual void showPoint(const TmpPoint<float>&) {}
    // A distance for the status display; the base ignores it.
    virtual void showDistance(const TmpPoint<float>&) {}

    void startAid(Aid* aid);
    void beginUndo(void* ctx);
    void endUndo();
    // Null is ignored; only inside a group.
    void pushUndo(Undo* unit);
    void recordInsert(Base* element, bool flag);
    void showShape(GStroke* shape, bool deleteAfter);
    void showShapes(Array<GStroke*>& list, bool deleteAfter);
    double viewScale() const;
    void snapToGrid(TmpPoint<float>& point) const;
    // Some point is selected, or some selected unit has anchors.
    bool hasPath() const;

    // Edit operations on the path set; each but editCopy is one undo step
    // (record set) and changes nothing when it fails.
    void editCopy();
    void editClear(void* ctx, bool record);
    void editCut(void* ctx, bool record);
    void editPaste(void* ctx, bool record);
    void editDup(void* ctx, bool record);
    void selectAll(void* ctx, bool record);
    void selectNone(void* ctx, bool record);
    void moveSelection(void* ctx, const TmpPoint<float>& offset, bool record);
    // The control polygons (3n + 1 points, closed byte in extra) of every
    // contour the selection touches, each once.
    void collectActiveContours(TmpPolyPolygon<float>& out);
    // Empties the path clipboard.
    void clearClipboard();

    Aid* currentAid = nullptr;
    void* undoContext = nullptr;
    Array<Base*> clipboard;
    int undoDepth = 0;
    UndoAry* openUndo = nullptr;
    Cmd* command = nullptr;
    Basis* basis = nullptr;
    View* activeView = nullptr;
    uint8_t modifiers = 0;
    float gridX = 10.0f;
    float gridY = 10.0f;
    uint8_t gridSnap = 0;
    TmpPoint<float> lastPoint;
};

} // namespace QV::FStroke
