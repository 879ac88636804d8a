#pragma once
// The main frame and tool engine as the book windows' tests see them, and
// a document of the layer list's fixture.
#include <memory>
#include <string>
#include <vector>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/tests/ModelFakes.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "ui/books/box/tests/BookHookFakes.h"
#include "ui/common/testing/PendingMessages.h"

namespace book_win_fakes {

using book_hook_fakes::FakeMainFrame;
using book_hook_fakes::FakeOwner;
using book_hook_fakes::StopBoxes;

// The engine and the main frame installed for one test; the book panel
// hook stays the test's to set.
class BookHooks {
public:
    FakeEngine engine;
    FakeMainFrame frame;
    BookHooks()
    {
        appHooks().engine = &engine;
        appHooks().mainFrame = &frame;
    }
    BookHooks(const BookHooks&) = delete;
    BookHooks& operator=(const BookHooks&) = delete;
    ~BookHooks() { appHooks() = AppHooks(); }
};

inline QV::FBitmap* rgbLayer(const char* name, bool withMask, int size = 64)
{
    QV::FBitmap* n = QV::FBitmapRGB::create(size, size, withMask, false, 8);
    n->setName(name);
    return n;
}

// Bottom to top: a background, a hidden layer, a layer with a mask, a
// group of two, an empty group, an adjustment layer. The list shows the
// adjustment layer in its first row.
struct FixtureDoc {
    DocImage image;
    FakeOwner owner;
    QV::FBitmap* data = nullptr;
    QV::FBitmap* group = nullptr;
    QV::FBitmap* empty = nullptr;
    explicit FixtureDoc(int extraLayers = 0)
    {
        image.owner = &owner;
        QV::FBitmapRoot* root = QV::newDocumentRootTree(64, 64);
        data = (*root)[0];
        data->addChild(rgbLayer("背景", false), false);
        QV::FBitmap* hidden = rgbLayer("隠れたﾚｲﾔ", false);
        hidden->setVisibleAll(false);
        data->addChild(hidden, false);
        data->addChild(rgbLayer("ﾏｽｸ付き", true), false);
        group = QV::newFBitmapGroup(64, 64);
        group->setName("ｸﾞﾙｰﾌﾟ");
        group->addChild(rgbLayer("中1", false), false);
        group->addChild(rgbLayer("中2", false), false);
        data->addChild(group, false);
        empty = QV::newFBitmapGroup(64, 64);
        empty->setName("空");
        data->addChild(empty, false);
        auto* adjust = new QV::FBitmapFilterPixBlk(64, 64, 0);
        adjust->setName("調整");
        data->addChild(adjust, false);
        for (int i = 0; i < extraLayers; ++i)
            data->addChild(rgbLayer(("追加" + std::to_string(i)).c_str(), false), false);
        image.BindTree(root);
    }
};

using ui_testing::pump;

}   // namespace book_win_fakes
