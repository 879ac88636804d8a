#pragma once
// A host with a scripted system clipboard, and snapshots of a whole
// document to compare after undo.
#include <map>
#include <sstream>

#include "../ToolFixtures.h"
#include "engine/tools/SelectionOps.h"

namespace QV::tooltest {

class ClipHost : public FakeHost {
public:
    ~ClipHost() override { delete systemImage; }
    bool confirm(const char* text) override
    {
        asked.emplace_back(text ? text : "");
        return answer;
    }
    bool hasClipboardImage() override { return systemImage != nullptr; }
    // Like the host: its own mark on the clipboard answers null.
    FBitmap* getClipboardImage(void*) override
    {
        if (!systemImage || ownMark)
            return nullptr;
        FBitmap* c = systemImage->cloneAs(systemImage->width, systemImage->height, 0, false);
        c->copyContent(systemImage);
        return c;
    }
    void putClipboardImage(FBitmap* bitmap, void* window, bool marker) override
    {
        puts.push_back({bitmap ? bitmap->width : -1, window, marker});
    }
    void renderClipboardImage(FBitmap* bitmap) override { rendered.push_back(bitmap); }
    bool clipboardImageInfo(void*, int* w, int* h, int* res) override
    {
        if (!systemImage || ownMark)
            return false;
        *w = systemImage->width;
        *h = systemImage->height;
        *res = 300;
        return true;
    }

    struct Put {
        int width;
        void* window;
        bool marker;
    };
    FBitmap* systemImage = nullptr;   // owned
    bool ownMark = false;
    bool answer = true;
    std::vector<std::string> asked;
    std::vector<Put> puts;
    std::vector<FBitmap*> rendered;
};

// Every node's size, offset, pixels and masks, the float list and the
// selection channels, as text.
inline void describeNode(std::ostream& o, FBitmap* n, int depth, bool pointers = true)
{
    o << depth << ":";
    if (pointers)
        o << n;
    o << " " << n->type() << " " << n->width << "x" << n->height << "@" << n->offset.x << ","
      << n->offset.y << " v" << int(n->visible) << " f" << int(n->rootListed);
    if (n->hasPixels()) {
        std::hash<std::string> h;
        for (const auto& plane : pixelsOf(n))
            o << " #" << h(std::string(reinterpret_cast<const char*>(plane.data()), plane.size() * 2));
    }
    o << "\n";
    for (int i = 0; i < n->children().count(); ++i)
        describeNode(o, n->children()[i], depth + 1, pointers);
}

// Without pointers it compares two documents built alike.
inline std::string snapshot(FBitmapRoot* r, bool pointers = true)
{
    std::ostringstream o;
    describeNode(o, r, 0, pointers);
    o << "floats:";
    for (int i = 0; i < r->activeNodes.count(); ++i)
        o << " " << (pointers ? static_cast<void*>(r->activeNodes[i]) : nullptr);
    o << "\nselection:";
    // Empty slots are not part of the state.
    for (int i = 0; i < r->channelCount(); ++i) {
        FBitmap* c = r->channel(i);
        if (!c)
            continue;
        o << " " << i << ":";
        Rect b;
        c->getContentRect(b, 0);
        o << " [" << (pointers ? static_cast<void*>(c) : nullptr) << " " << b.isSet() << " " << b.left << "," << b.top << "," << b.right << "," << b.bottom;
        std::hash<std::string> h;
        for (const auto& plane : pixelsOf(c))
            o << " #" << h(std::string(reinterpret_cast<const char*>(plane.data()), plane.size() * 2));
        o << "]";
    }
    return o.str();
}

class EditTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        QVGlobal::install(&clip);
        paintLayer();
    }
    void remake()
    {
        makeDocument(8, true);
        QVGlobal::install(&clip);
        paintLayer();
    }
    // A gradient over the opaque layer, so that erased and copied pixels
    // show.
    void paintLayer()
    {
        layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
        for (int y = 0; y < layer->height; ++y)
            for (int x = 0; x < layer->width; ++x) {
                const uint16_t v = static_cast<uint16_t>((x * 300 + y * 7) & 0xFFFF);
                layer->setValuesAt(Point(x, y), ChannelValues(Color16{v, static_cast<uint16_t>(v / 2), 0x4000, 0xFFFF}),
                                   false);
            }
    }
    void dropSelection()
    {
        FBitmap* old = root->channelCount() > 0 ? root->channel(0) : nullptr;
        root->setChannelSlot(0, nullptr);
        delete old;
    }
    // A selection channel that selects nothing (no channel at all selects
    // the whole layer).
    void emptySelection()
    {
        dropSelection();
        while (root->channelCount() < 1)
            root->appendChannelSlot();
        root->setChannelSlot(0, new FBitmap8Bit(root->width, root->height, 1));
    }
    // Every pushed list taken back, newest first, gives the document before.
    void expectAllUndone(const std::string& before)
    {
        engine->undoPushed();
        EXPECT_EQ(snapshot(root.get()), before);
    }
    // Applies the last pushed record; twice gives the after state again.
    void undoLast() { engine->pushed.back()->apply(true); }
    // Checks one record, its undo to before and its redo.
    void expectOneStep(const std::string& before, const char* what = "")
    {
        ASSERT_EQ(engine->pushed.size(), 1u) << what;
        const std::string after = snapshot(root.get());
        undoLast();
        EXPECT_EQ(snapshot(root.get()), before) << what;
        undoLast();
        EXPECT_EQ(snapshot(root.get()), after) << what;
    }

    ClipHost clip;
};

} // namespace QV::tooltest
