#pragma once
// The window side as the document model sees it: one small interface per
// consumer, installed by the shell and faked in tests. A null hook does
// nothing.
#include <cstdint>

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
};

// The main frame: activation, its active view's layout, idle compression.
class MainFrameHook {
public:
    virtual ~MainFrameHook() = default;
    virtual void activateMainWindow() = 0;
    virtual void relayoutActiveView() = 0;
    virtual void armIdleCompression(bool on) = 0;
    virtual void drawStatusProgress(int total, int position) = 0;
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
};

AppHooks& appHooks();
