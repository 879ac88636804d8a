#pragma once
// Fakes of the window side for the document model's tests.
#include <string>
#include <vector>

#include "document/AppGlobals.h"
#include "document/AppHooks.h"
#include "engine/bitmap/FBitmapRoot.h"

class FakeBookPanel : public BookPanelHook {
public:
    DocImage* shown = nullptr;
    std::vector<std::string> log;
    DocImage* shownDocument() override { return shown; }
    void setDocument(DocImage* image) override { shown = image; }
    void layerInserted(QV::FBitmap*, int index) override { log.push_back("insert " + std::to_string(index)); }
    void layerAppended(QV::FBitmap*) override { log.push_back("append"); }
    void layerRemoved(QV::FBitmap*, int index) override { log.push_back("remove " + std::to_string(index)); }
    void refreshMaskChannel(QV::FBitmap*) override { log.push_back("refresh4"); }
    void layerChanged(QV::FBitmap*) override { log.push_back("changed"); }
};

class FakeEngine : public DocEngineHook {
public:
    QV::FBitmap* target = nullptr;
    QV::FBitmap* display = nullptr;
    QV::RootPath* path = nullptr;
    void setTarget(QV::FBitmap* node) override { target = node; }
    void setDisplay(QV::FBitmap* node) override { display = node; }
    void setCurrentPath(QV::RootPath* p) override { path = p; }
    // Only pointers into that tree go, as the engine does it.
    void forgetTree(QV::FBitmapRoot* root) override
    {
        if (in(target, root))
            target = nullptr;
        if (in(display, root))
            display = nullptr;
        // Cleared for any root, without the tree check the two node pointers get.
        path = nullptr;
    }
    // Reads node->root, so a remembered node must still be alive when its tree is forgotten.
    static bool in(QV::FBitmap* node, QV::FBitmapRoot* root)
    {
        return node && (node->root == root || node == root);
    }
};

class FakeViews : public DocViewsHook {
public:
    int refreshes = 0;
    int resetsRelease = 0;
    int resetsRebuild = 0;
    void resetCaches(bool release) override { ++(release ? resetsRelease : resetsRebuild); }
    void refreshMaskView() override { ++refreshes; }
};

// Installs the fakes for one test and takes them out again.
class HookScope {
public:
    FakeBookPanel panel;
    FakeEngine engine;
    HookScope()
    {
        appHooks().bookPanel = &panel;
        appHooks().engine = &engine;
    }
    // The global table holds the addresses of these members, and a copy's destructor would clear
    // it early.
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;
    // Resets the whole table, including hooks a test added, so scopes must not be nested.
    ~HookScope() { appHooks() = AppHooks(); }
};
