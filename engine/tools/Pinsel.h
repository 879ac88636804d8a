#pragma once
// The tool engine: every pointer, key, idle and timer event of a view goes
// through it to the document's active Aid or to the current tool, then to
// the drafter. It owns the pending undo list that makes one user action one
// undo record, the status values, the engine clipboard and the progress and
// wait state.
#include <cstdint>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/FRect.h"
#include "engine/tiles/Rect.h"
#include "engine/tiles/String.h"
#include "engine/tiles/TmpPoint.h"
#include "engine/tiles/TmpPolygon.h"

namespace QV {

class FBitmapRoot;
class GStroke;
namespace FStroke {
class Aid;
class Drafter;
} // namespace FStroke
class PinselInfo;

class Pinsel : public FBitmap::Progress, public FBitmap::Clock {
public:
    class Evt;
    class Obj;
    using Info = PinselInfo;
    class InfoEmpty;
    class InfoRGB;
    class InfoCMYK;
    class InfoGray;
    class InfoPoint;
    class InfoPoint1;
    class InfoPoint2;
    class InfoDist;
    class InfoSize;
    class InfoSizeSrc;
    class InfoSizeDst;
    class InfoRate;
    class InfoDegree;
    class InfoMove;
    class InfoR;
    class Aid;
    class AidOnce;
    class AidTree;
    class AidTreeAdd;
    class AidTreeIns;
    class AidTreeDel;
    class AidTreeMoveSingle;
    class AidEdit;
    class AidEditCut;
    class AidEditCopy;
    class AidEditClear;
    class AidEditDup;
    class AidEditPaste;
    class AidFill;
    class AidSelection;
    class AidSelectionAll;
    class AidSelectionOff;
    class AidSelectionRev;
    class AidSelectionSwap;
    class AidSelectionModify;
    class AidSelectionExtend;
    class AidSelectionBorder;
    class AidSelectionOutFocus;
    class AidSelectionFlood;
    class AidSelectionNearColor;
    class AidSelectionColorBase;
    class AidSelectionColor;
    class AidSelectionColorBright;
    class AidSelectionBorderFill;
    class AidSelectionToFloatAsView;
    class AidSelectionMoveDrag;
    class AidSelectionMove;
    class AidMoveBase;
    class AidModify;
    class AidModifySingle;
    class AidResize;
    class AidRotate;
    class AidTransform;
    class AidSlant;
    class AidTrapezoid;
    class AidModifyRev;
    class AidModifyRot90;
    class AidModifyRot;
    class AidModifyScale;
    class AidMove;
    class AidMoveDrag;
    class AidSetFloat;
    class AidFloat;
    class AidFloatRemoveMat;
    class AidFloatRemoveMatGray;
    class AidFloatRemoveMatBlack;
    class AidFloatRemoveMatWhite;
    class AidSelectionToFloat;
    class AidSelectionFromFloat;
    class AidDoc;
    class AidDocRot90;
    class AidDocRev;
    class AidDocScale;
    class AidDocSize;
    class AidGrad;
    class AidPathTrace;
    class AidPathTraceSelection;
    class AidPathTraceFill;
    class AidPathTracePen;
    class AidCalcROP;
    class UI;
    class FormBase;
    class FormBaseDrag;
    class FormBasePen;
    class FormBaseSingle;
    class FormBasePolygon;
    class FormPolygon;
    class FormPolygonLine;
    class FormFlood;
    class FormFloodLassoClip;
    class FormRect;
    class FormRectLine;
    class FormOval;
    class FormOvalLine;
    class FormPen;
    class UIPen;
    class UIDrag;
    class UISingle;
    class UILasso;
    class UIPolygon;
    class UIFan;
    class UIFan2;
    class Cmd;
    class CmdStd;
    class CmdZoom;
    class CmdMoveSelection;
    class CmdCharPen;
    class CmdPath;
    class CmdPathBezCut;
    class CmdPathEdit;
    class CmdPathEditObject;
    class CmdPathRect;
    class CmdPathOval;
    class CmdPathBezIn;
    class CmdPathPtIns;
    class CmdPathPtDel;
    class CmdPathEditHandle;
    class Compose;
    class ComposeBitmap;
    class ComposeErase;
    class ComposeSelection;
    class ComposeFilter;
    class Filter;
    class FilterPixBlk;
    class FilterDot;
    class FilterBuff;
    class FilterBuffAll;
    class FilterWhole;
    class FilterMatrix;
    class FilterMatrix2;
    class FilterOutFocus3;
    class FilterSharp;
    class FilterNega;
    class FilterMono;
    class FilterDigit;
    class FilterBright;
    class FilterContrast;
    class FilterBrightContrast;
    class FilterColorBrance;
    class FilterColorBrance3;
    class FilterToneCurve;
    class FilterMozaic2;
    class FilterMozaic3;
    class Drafter;

    // Modifier flag bits.
    enum Modifier : uint8_t { ShiftHeld = 1, CtrlHeld = 2, TabHeld = 4 };
    // Cursor slots and the kinds the engine itself sets.
    enum CursorSlot : int { CursorHover = 0, CursorTool = 1, CursorAid = 2 };
    enum CursorKind : int {
        CursorNone = 0,
        CursorAidActive = 1,
        CursorBusy = 4,
        CursorDrag = 5,
        CursorZoomIn = 7,
        CursorZoomOut = 8,
    };
    // The Aids the engine builds itself; a later part installs the factory.
    enum MoveAidKind : int { SelectionMoveDrag = 1, MoveDrag = 2, Move = 3, SelectionMove = 4 };

    using MoveAidFactory = Aid* (*)(MoveAidKind kind, void* context, const TmpPoint<float>& at, float dx,
                                    float dy);
    using GradAidFactory = Aid* (*)(void* context, ComposeBitmap* compose, bool shared);
    using FocusMaskFn = bool (*)(Pinsel* engine, void* context, FBitmap* node, int radius);
    using ReduceFn = FBitmap* (*)(FBitmap* node, int factor);
    using PathMoveFactory = FStroke::Aid* (*)(void* context, float dx, float dy);

    Pinsel(FBitmap* target, Cmd* tool);
    Pinsel(const Pinsel&) = delete;
    Pinsel& operator=(const Pinsel&) = delete;
    ~Pinsel() override;

    // --- progress (the landed receiver interface) and waiting ---
    void advance(int n) override;
    void open(int n, const char* title) override;
    void close() override;
    void abort() override;
    void beginWait() override;
    void endWait() override;
    void tickWait() override;

    // --- hooks; the base does nothing unless told ---
    // Takes the finished list; the base keeps it as the last list.
    virtual void pushUndo(void* context, Pinsel* engine, FBitmap::UndoAry* list);
    virtual void reportEmptySelection();
    virtual void strokeStarted(void*, Pinsel*, Compose*) {}
    virtual void strokeFinished(void*, Pinsel*, Compose*) {}
    virtual void repaintArea(void*, Pinsel*, Compose*, const FRect&) {}
    void repaintAreaForward(void* context, Pinsel* engine, Compose* compose, const FRect& r)
    {
        repaintArea(context, engine, compose, r);
    }
    virtual void captureMouse(void*, Pinsel*) {}
    virtual void releaseMouse(void*, Pinsel*) {}
    virtual void showProgress(int, int, const char*) {}
    virtual void hideProgress() {}
    virtual bool advanceProgress(int) { return true; }
    virtual void progressAborted() {}
    virtual int clock() { return 0; }
    virtual int zoomRequest(int, const TmpPoint<float>&, const TmpPoint<float>&) { return 0; }
    virtual void textEntryAt(void*, const TmpPoint<float>&, void*, void*) {}
    virtual int dropTargetKind(void*, const TmpPoint<float>&) { return 0; }
    virtual void dropBitmap(void*, const TmpPoint<float>&, FBitmap* bitmap);
    virtual void beginWaitIndication() {}
    virtual void endWaitIndication() {}
    virtual bool pollContinue() { return true; }
    // The document lock of a node another part of the program may be
    // writing; false leaves its pixels unread for now.
    virtual bool tryLockPixels(FBitmap*) { return true; }
    virtual void unlockPixels(FBitmap*) {}

    // --- setup ---
    void setTool(Cmd* tool);
    // Ends the current tool's gesture in progress without applying it: a
    // path of clicks left unfinished would hold the pointer and go on when
    // its gesture is next used.
    void cancelGesture();

    // --- event entry points ---
    void mouseDown(void* context, const TmpPoint<float>& point, uint16_t pressure, bool eraser, int hotSpot);
    void mouseUp(void* context, const TmpPoint<float>& point, uint16_t pressure, bool eraser, int hotSpot);
    void doubleClick(void* context, const TmpPoint<float>& point, uint16_t pressure, bool eraser, int hotSpot);
    void rightDown(void* context, const TmpPoint<float>& point, uint16_t pressure, bool eraser, int hotSpot);
    void rightUp(void* context, const TmpPoint<float>& point, uint16_t pressure, bool eraser, int hotSpot);
    void mouseMove(void* context, const TmpPoint<float>& point, uint16_t pressure, bool eraser, int hotSpot);
    void keyDown(void* context, int key, int flags);
    void keyUp(void* context, int key, int flags);
    void idle(void* context);
    void timer(void* context);

    // --- Aids ---
    Aid* activeAid() const;
    Aid* currentAid();
    void startAid(Aid* aid);
    void installAid(Aid* aid);
    bool cancelAids();

    // --- cursor ---
    int cursorKind() const;
    void setCursorKind(int kind, int slot);

    // --- undo groups ---
    void beginUndoGroup(void* context);
    void addUndo(FBitmap::UndoBase* unit);
    // Room for n more units in the pending list, so that units made after
    // a change is done can always be listed.
    void reserveUndo(int n);
    FBitmap::UndoAry* endUndoGroup(bool commit);
    void recoverFromError();
    // Lowers the depth; the outermost close commits a non-empty list and
    // drops an empty one.
    void closeUndoLevel();
    // The same at a pen stroke's end: a stroke that left every sample as
    // it was is no step of its own either. (Not for a filter run, whose
    // worker may still record after the close.)
    void closeStrokeUndoLevel();

    // --- progress frame ---
    void finishEvent();

    // --- float retargeting ---
    void enterFloat(TmpPoint<float>* point, bool force);
    FBitmap* leaveFloat();

    // --- small operations ---
    static void roundPoint(TmpPoint<float>& out, const TmpPoint<float>& p);
    void snapToGrid(float& x, float& y) const;
    TmpPoint<float> snapped(const TmpPoint<float>& p) const
    {
        TmpPoint<float> q = p;
        snapToGrid(q.x, q.y);
        return q;
    }
    // A tool's point, in its target's coordinates, on the grid the view
    // draws, which is the display node's.
    TmpPoint<float> snappedInTarget(const TmpPoint<float>& p) const;
    void clearOverlay(int list);
    // Moves the shapes behind those in the display node's overlay list and
    // draws them; the given list is left empty.
    void addOverlay(Array<GStroke*>& shapes, int list);
    void applyComposeBitmap(void* context, FBitmap* mask);
    void applyComposeErase(void* context, FBitmap* mask);
    void applyCompose(void* context, Compose* compose, FBitmap* mask);
    FBitmapRoot* root() const;
    bool isBusy() const;
    // Whether the Aid or the tool the timer goes to waits on it.
    bool waitsOnTimer() const;
    // The histogram of the target (or of its first enabled listed child),
    // through the selection; the engine shows progress when asked.
    bool histogram(int32_t* bins, int& tables, int& pixelCount, bool perChannel, bool showProgress);

    // --- status values ---
    int clearInfo();
    void addInfo(Info* info);
    void showPointInfo(const TmpPoint<float>& point, int kind);
    void showPixelInfo(const TmpPoint<float>& point);
    // Status list emptied, the pixel and the point, the size of the
    // selection or the floats.
    void updatePointerInfo(const TmpPoint<float>& point);
    // Moves feedback made in the target's coordinates into the display
    // node's.
    static void feedbackToDisplay(Pinsel* engine, Array<GStroke*>& shapes);
    // The target's origin in the display node's coordinates (nothing without
    // either): a display point less this is the target's point.
    TmpPoint<float> targetInDisplay() const { return nodeInDisplay(target); }
    // The same for any node of the document.
    TmpPoint<float> nodeInDisplay(const FBitmap* node) const;

    // --- brush strokes along a polyline ---
    // Paints the polyline (closed by the low byte of its extra) with the
    // shape's brush through the compose, applied once; the painted bounds,
    // invalid when nothing was painted.
    static FRect strokePolyline(FRect& bounds, void* context, Pinsel* engine, const TmpPolygon<float>& polyline,
                                Compose* compose, FormBase* shape);
    // One full-pressure stamp of the pen at the point, merged by maximum
    // into the mask whose corner is maskOrigin.
    static void stampAt(void* context, Pinsel* engine, const TmpPoint<float>& point, FormBasePen* pen,
                        FBitmap* mask, const Point& maskOrigin);

    // --- selection queries and edits ---
    FBitmap* copySelectionMask();
    Rect selectionBounds(Rect& out, bool includeFloats);
    void deleteSelection(void* context, int index);
    FBitmap::UndoAry* floatsToSelection(void* context, int index, bool commit);

    // --- edit operations and the engine clipboard ---
    // With a path tool current, cut, copy, clear, duplicate and paste act
    // on the paths instead.
    bool copy(void* context, void* window);
    void cut(void* context, void* window);
    void clear(void* context, bool deleteSelection);
    // centre: in the target's coordinates, or null for the default.
    void paste(void* context, const TmpPoint<float>* centre, void* window);
    void duplicate(void* context);
    // The selected part of the target lifted into a new float; the list
    // when this closed the outermost group, else null.
    FBitmap::UndoAry* selectionToFloat(bool erase);
    // Lifts the selection out of every shown plane layer under the node.
    void floatSelectionInTree(FBitmap* node);
    static int attachFloat(FBitmap* parent, FBitmap* node);
    // The selected image, or a copy of the first float; testOnly answers
    // the root (or null) and makes nothing. The caller owns the image.
    FBitmap* selectionImage(void* context, bool testOnly, bool removeFloats, bool recordUndo);
    bool queryClipboardImage(void* window, int* width, int* height, int* resolution, int* bits);
    bool renderClipboardFormat(void* window);
    bool renderAllClipboardFormats(void* window);
    void invertSelection(void* context, int index);
    void releaseFloats(void* context);
    FBitmap::UndoAry* anchorFloats(void* context, bool commit);
    // Empties the engine clipboard.
    void clearClipboard();

    // --- enable tests ---
    bool hasRoot() const;
    bool hasSelection() const;
    bool canTransform() const;
    bool hasSelectionOrPath() const;
    bool canSelectAll() const;
    bool canFloatSelection() const;
    bool canFloatSelectionAllLayers() const;
    bool hasFloat() const;
    bool canSelectionFromFloat() const { return hasFloat(); }
    bool canClearCore() const;
    bool canClear() const;
    bool canCut() const;
    bool canCopy() const;
    bool canDuplicate() const;
    bool canPaste(bool intoTarget) const;
    // The path tool is current.
    bool pathToolCurrent() const;

    // --- seams installed by later parts of the program ---
    static void setMoveAidFactory(MoveAidFactory f);
    static void setGradAidFactory(GradAidFactory f);
    static void setFocusMask(FocusMaskFn f);
    static void setReducer(ReduceFn f);
    static void setPathMoveFactory(PathMoveFactory f);
    static PathMoveFactory pathMoveFactory();
    static MoveAidFactory moveAidFactory();
    static GradAidFactory gradAidFactory();
    static FocusMaskFn focusMask();
    // Softens a coverage node in place with the defocus filter over the
    // tiles its content can reach; false when cancelled or refused. Built
    // with the filters, so the engine reaches it only through setFocusMask.
    static bool outFocusMask(Pinsel* engine, void* context, FBitmap* mask, int radius);
    static ReduceFn reducer();

    // The two composes every engine shares, made on first use.
    static ComposeBitmap* sharedPaintCompose();
    static ComposeErase* sharedEraseCompose();
    // The unbounded one-channel 0xFFFF node of gradient previews.
    static FBitmap* sharedFlatNode();

    // --- fields ---
    uint8_t modifiers = 0;
    uint8_t anchorFloatsFlag = 1;
    FBitmap* target = nullptr;
    FBitmap* display = nullptr;
    FBitmapRoot* fallbackRoot = nullptr;
    Cmd* tool = nullptr;
    // Counts the changes of the current tool, for what lives only as long
    // as one tool does.
    uint32_t toolChanges = 0;
    FormBase* strokeForm = nullptr;
    Compose* strokeCompose = nullptr;
    FBitmap::UndoBase* currentUndo = nullptr;   // not owned
    Array<FBitmap*> clipboard;                  // owned
    Array<FBitmap*> clipboardParents;           // not owned
    FBitmap* copySource = nullptr;
    uint8_t busy = 0;
    Array<void*>* hostRecord = nullptr;
    Drafter* drafter = nullptr;   // owned
    String progressTitle;
    FBitmap::UndoAry* pending = nullptr;   // owned while pending
    uint8_t penStrokeEnds = 0;             // a pen stroke's compose is ending
    int pendingDepth = 0;
    void* pendingContext = nullptr;
    int progressStarted = 0;
    int progressShown = 0;
    int progressStart = 0;
    int progressDelay = 1000;
    int progressDepth = 0;
    float nudgeStep = 1.0f;
    ComposeBitmap* paintCompose = nullptr;
    ComposeErase* eraseCompose = nullptr;
    Array<Info*> infos;   // owned
    int infoSlots = 4;
    float progressRange = 1000.0f;
    float progressPosition = 0.0f;
    Array<float> progressUnits;
    int waitBusy = 0;
    int waitShown = 0;
    int waitStart = 0;
    int waitDelay = 1000;
    int waitDepth = 0;
    float gridX = 10.0f;
    float gridY = 10.0f;
    uint8_t gridSnap = 0;
    int cursorKinds[4] = {0, 0, 0, 0};
    FBitmap* savedTarget = nullptr;
    // The last list the base pushUndo took; owned.
    FBitmap::UndoAry* lastPushed = nullptr;

private:
    enum class PointerEvent { Down, Up, Double, RightDown, RightUp, Move };

    void pointerEntry(PointerEvent kind, void* context, const TmpPoint<float>& point, uint16_t pressure,
                      bool eraser, int hotSpot);
    // p in the display's coordinates (the view's: Aids, the drafter), at
    // the same point in the target's (the tool's).
    void dispatchPress(void* context, const TmpPoint<float>& p, const TmpPoint<float>& at, uint16_t pressure,
                       bool eraser, int hotSpot);
    void dispatchMove(void* context, const TmpPoint<float>& p, const TmpPoint<float>& at, uint16_t pressure,
                      bool eraser, int hotSpot);
    // A button event of the running Aid, or of the tool and the drafter.
    void routeButton(void (Evt::*event)(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int),
                     void (FStroke::Drafter::*drafted)(void*, const TmpPoint<float>&), void* context,
                     const TmpPoint<float>& p, const TmpPoint<float>& at, uint16_t pressure, bool eraser,
                     int hotSpot);
    void dispatchKeyDown(void* context, int key, int flags);
    // An event of the running Aid, or else of the tool and then the drafter
    // while there is a target and a display.
    template <class ToAid, class ToTool>
    void routeToolEvent(ToAid toAid, ToTool toTool);
    // The body of an event entry: inside the float, its levels closed
    // after it (or left open), an engine error recovered from.
    template <class Body>
    void eventEntry(bool closeLevels, Body body);
    // Whether a float or the selection lies under the display point p.
    bool floatOrSelectionHit(const TmpPoint<float>& p);
    bool floatHitAt(const Point& docPoint);
    bool selectionHitAt(const Point& docPoint);
    bool startBuiltAid(MoveAidKind kind, void* context, const TmpPoint<float>& at, float dx, float dy);
    // Pops, ends and retires the top Aid; deleted when the outermost entry
    // returns, so an Aid that ends itself never runs in freed memory.
    void endTopAid();
    void retireAid(Aid* aid);
    void enterEntry();
    void leaveEntry();
    void commitPending();

    friend class PinselEntryScope;
    int entryDepth_ = 0;
    Aid* retired_ = nullptr;
};

} // namespace QV
