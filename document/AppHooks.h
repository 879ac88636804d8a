#pragma once
// The window side as the document model sees it: one small interface per
// consumer, installed by the shell and faked in tests. A null hook does
// nothing.
#include <cstdint>

#include "engine/tiles/Rect.h"
#include "engine/tiles/TmpPoint.h"

namespace QV {
class FBitmap;
class FBitmapRoot;
class RootPath;
}
class DocImage;

// The views of one document.
class DocViewsHook {
public:
    virtual ~DocViewsHook() = default;
    virtual void resetCaches(bool release) = 0;
    virtual void refreshMaskView() = 0;
};

// The book panel with its layer and channel pages.
class BookPanelHook {
public:
    virtual ~BookPanelHook() = default;
    virtual DocImage* shownDocument() = 0;
    virtual void setDocument(DocImage* image) = 0;
    virtual void layerInserted(QV::FBitmap* group, int index) = 0;
    virtual void layerAppended(QV::FBitmap* group) = 0;
    virtual void layerRemoved(QV::FBitmap* group, int index) = 0;
    virtual void refreshMaskChannel(QV::FBitmap* layer) = 0;
    virtual void layerChanged(QV::FBitmap* layer) = 0;
    // Selects layer `index` of the document's current group as a click on
    // its row does; false when the panel does not show the document.
    virtual bool selectLayer(DocImage* image, int index)
    {
        (void)image;
        (void)index;
        return false;
    }
    // A transparent layer above the active one of the document, made the
    // engine's target as the layer book's own command does; false when the
    // panel offers none.
    virtual bool offersNewTransparentLayer() { return false; }
    virtual bool newTransparentLayer(DocImage* image)
    {
        (void)image;
        return false;
    }
};

// One document view, as the engine and the document reach it.
class DocViewHook {
public:
    virtual ~DocViewHook() = default;
    virtual DocImage* image() = 0;
    virtual void paintNow(const QV::Rect& r, int budgetMs) = 0;
    virtual void captureMouse() = 0;
    virtual void releaseMouse() = 0;
    virtual double zoom() = 0;
    virtual void zoomStep(bool in, const QV::Point& at) = 0;
    virtual void zoomToRect(const QV::Rect& r) = 0;
    virtual void insertText(const QV::Point& at) = 0;
    // Takes the bitmap and floats it at the centre of the client area.
    virtual void floatBitmapAtCentre(QV::FBitmap* bitmap) = 0;
    virtual void activateFrame() = 0;
};

// What lies under an image point of a view, on the screen.
struct WindowAtPoint {
    enum Kind { View, MainFrame, MdiClient, Other };
    Kind kind = Other;
    DocViewHook* view = nullptr;
};

class ScreenHook {
public:
    virtual ~ScreenHook() = default;
    virtual int screenWidth() = 0;
    virtual WindowAtPoint windowAt(DocViewHook* source, const QV::TmpPoint<float>& imagePoint) = 0;
};

// A new document from the application's pending bitmap.
class NewDocumentHook {
public:
    virtual ~NewDocumentHook() = default;
    virtual void newDocument() = 0;
};

// The owning document.
class DocOwnerHook {
public:
    virtual ~DocOwnerHook() = default;
    virtual void setModified() = 0;
};

// The main frame: activation, its active view's layout, idle compression.
class MainFrameHook {
public:
    virtual ~MainFrameHook() = default;
    virtual void activateMainWindow() = 0;
    virtual void relayoutActiveView() = 0;
    virtual void armIdleCompression(bool on) = 0;
    virtual void drawStatusProgress(int total, int position) = 0;
    virtual DocViewHook* activeView() = 0;
    // The active view's title after a layer change; nothing by default.
    virtual void refreshActiveTitle() {}
};

class CursorHook {
public:
    virtual ~CursorHook() = default;
    virtual void showWait() = 0;
    virtual void showArrow() = 0;
};

class MessageBoxHook {
public:
    virtual ~MessageBoxHook() = default;
    // A stop-icon box over the main window.
    virtual void showStop(const char* text, const char* title) = 0;
};

// The application's tool engine as the document points it.
class DocEngineHook {
public:
    virtual ~DocEngineHook() = default;
    virtual void setTarget(QV::FBitmap* node) = 0;
    virtual void setDisplay(QV::FBitmap* node) = 0;
    virtual void setCurrentPath(QV::RootPath* path) = 0;
    // Drops every pointer of the engine into that tree.
    virtual void forgetTree(QV::FBitmapRoot* root) = 0;
};

struct AppHooks {
    BookPanelHook* bookPanel = nullptr;
    MainFrameHook* mainFrame = nullptr;
    CursorHook* cursor = nullptr;
    MessageBoxHook* messages = nullptr;
    DocEngineHook* engine = nullptr;
    ScreenHook* screen = nullptr;
    NewDocumentHook* newDocument = nullptr;
};

AppHooks& appHooks();
