#pragma once
// The program's tool engine: finished undo lists become records on the
// document's ring, and the engine's host hooks reach the views, the main
// frame and the cursor. The context of every hook is the DocImage.
#include <cstdint>

#include "document/AppHooks.h"
#include "engine/tiles/Rect.h"
#include "engine/tools/Pinsel.h"

class DocImage;
class TvkUndoArray;
class TvkUndoBase;

class TvkPinsel : public QV::Pinsel, public DocEngineHook {
public:
    TvkPinsel();
    ~TvkPinsel() override;

    void pushUndo(void* context, QV::Pinsel* engine, QV::FBitmap::UndoAry* list) override;
    void repaintArea(void* context, QV::Pinsel*, Compose*, const QV::FRect& r) override;
    void captureMouse(void* context, QV::Pinsel*) override;
    void releaseMouse(void* context, QV::Pinsel*) override;
    void showProgress(int total, int position, const char* title) override;
    void hideProgress() override;
    bool advanceProgress(int delta) override;
    int clock() override;
    int zoomRequest(int kind, const QV::TmpPoint<float>& from, const QV::TmpPoint<float>& to) override;
    void textEntryAt(void* context, const QV::TmpPoint<float>& at, void*, void*) override;
    int dropTargetKind(void* context, const QV::TmpPoint<float>& at) override;
    void dropBitmap(void* context, const QV::TmpPoint<float>& at, QV::FBitmap* bitmap) override;
    void beginWait() override;
    void endWait() override;
    void tickWait() override;
    // A filter worker writing the node's document holds its pixel lock.
    bool tryLockPixels(QV::FBitmap* node) override;
    void unlockPixels(QV::FBitmap* node) override;

    // Records pushed between a begin and the matching end form one step;
    // nested groups only count.
    virtual void undoGroup(void* context, bool begin);
    virtual void pushRecord(void* context, TvkUndoBase* record);

    // DocEngineHook
    void setTarget(QV::FBitmap* node) override { target = node; }
    void setDisplay(QV::FBitmap* node) override { display = node; }
    void setCurrentPath(QV::RootPath* path) override;
    void forgetTree(QV::FBitmapRoot* root) override;

    TvkUndoArray* openGroup = nullptr;
    int groupDepth = 0;
    int progressTotal = 0;
    int progressPosition = 0;

    // The zoom rectangle's least size in screen pixels by screen width.
    static int zoomThreshold(int screenWidth);
};

// A temporary engine that runs one Aid on a tree of no document.
class CWTmpPinsel : public TvkPinsel {
public:
    ~CWTmpPinsel() override;
    void pushUndo(void* context, QV::Pinsel* engine, QV::FBitmap::UndoAry* list) override;
    void showProgress(int, int, const char*) override {}
    void hideProgress() override {}
    bool advanceProgress(int) override { return true; }
    void beginWait() override;
    void endWait() override;
    void tickWait() override;
    // The last list handed over; owned.
    QV::FBitmap::UndoAry* held = nullptr;
};

// Re-frames a tree of no document to the rectangle's size, its content
// shifted by minus the rectangle's corner, on a temporary engine: nothing
// reaches a ring. 1 when the tree took the new size, else 0.
int resizeTreeWithTempEngine(QV::FBitmap* node, const QV::Rect& r);
