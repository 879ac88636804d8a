/*
 * Turns calls and destructions into lines of text that a test can compare. The recorders append to
 * an EventLog owned by the test, so when several share one log the lines also show the order
 * between them. The fake nodes supply just enough of the node interface to stand in a tree. The
 * log is held by pointer or reference and has to outlive whatever writes to it.
 */
#pragma once
// Small stand-ins for the node's neighbours: a plain node class, an
// observer, a view cache and an undo unit that record what they are told.
#include <string>
#include <vector>

#include "engine/bitmap/Cache.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoBase.h"
#include "engine/tiles/PixBlk16.h"

namespace QV::testing {

struct EventLog {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
};

class FakeNode : public FBitmap {
public:
    FakeNode(int w, int h, EventLog* deaths = nullptr, const char* tag = "") : FBitmap(w, h, 0), deaths_(deaths), tag_(tag) {}
    // Children are destroyed first, so in a shared log their lines come before their parent's.
    ~FakeNode() override
    {
        destroyChildren();
        if (deaths_)
            deaths_->add(std::string("dead ") + tag_);
    }
    // Reports the 8-bit type without being an FBitmap8Bit, so code that casts according to type()
    // must not be given this node.
    int type() const override { return Type8Bit; }
    bool isPlane() const override { return true; }
    // The new node gets no log, so its end is not recorded.
    FBitmap* createEmpty(int w, int h, uint8_t) override { return new FakeNode(w, h); }
    // A plane with nothing in it (outlines of a listed node read it).
    void getBlock(PixBlk16& out, const Point&) override { out = PixBlk16(0); }

private:
    EventLog* deaths_;
    // Only the pointer is kept; a string literal is the simplest tag that lives long enough.
    const char* tag_;
};

class FakeGroup : public FBitmap {
public:
    FakeGroup() : FBitmap(0, 0, 0) { boundless = 1; }
    ~FakeGroup() override { destroyChildren(); }
    int type() const override { return TypeGroup; }
    bool isGroup() const override { return true; }
    uint16_t defaultValue() const override { return 0; }
    FBitmap* createEmpty(int, int, uint8_t) override { return new FakeGroup(); }
};

class FakeRoot : public FBitmapRoot {
public:
    FakeRoot() : FBitmapRoot(0, 0, 0) {}
    ~FakeRoot() override { destroyChildren(); }
    FBitmap* createEmpty(int, int, uint8_t) override { return new FakeGroup(); }
};

class RecordingObserver : public FBStat {
public:
    RecordingObserver(EventLog& log, const char* name) : log_(log), name_(name) {}
    void detached() override { log_.add(std::string(name_) + " detached"); }
    // Of the arguments only the code and the first number are kept: name "a", code 3 and number 7
    // give "a 3 7".
    void event(int code, FBitmap*, void*, int a, int, int) override
    {
        log_.add(std::string(name_) + " " + std::to_string(code) + " " + std::to_string(a));
    }

private:
    EventLog& log_;
    const char* name_;
};

// The logged words differ from the method names, for example "reread" for markOverlayAll and
// "forget" for refreshBorders, and tests have to expect the words. Only markPixelRect records its
// flag, as "on" or "off".
class RecordingCache : public FBitmap::Cache {
public:
    explicit RecordingCache(EventLog& log) : Cache(4, 4), log_(log) {}
    void markPixelRect(const Rect& r, bool set) override
    {
        log_.add("rect " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                 "," + std::to_string(r.bottom) + (set ? " on" : " off"));
    }
    void markPixel(const Point& p, bool) override { log_.add("pixel " + std::to_string(p.x) + "," + std::to_string(p.y)); }
    void markAll(bool) override { log_.add("all"); }
    void markScreenAll(bool) override { log_.add("channel all"); }
    void markScreenPixelRect(const Rect& r, bool) override
    {
        log_.add("channel rect " + std::to_string(r.left) + "," + std::to_string(r.top));
    }
    void markOverlayRect(const Rect& r, bool) override
    {
        log_.add("overlay " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                 "," + std::to_string(r.bottom));
    }
    void markOverlayAll(bool) override { log_.add("reread"); }
    void refreshBorders() override { log_.add("forget"); }
    void refreshBordersAgain() override { log_.add("forget2"); }
    void fitToBitmap() override { log_.add("size"); }

private:
    EventLog& log_;
};

class RecordingUnit : public FBitmap::UndoBase {
public:
    RecordingUnit(EventLog& log, int id, int bytes = 10, MergeKind kind = MergeKind::None)
        : log_(log), id_(id), bytes_(bytes), kind_(kind)
    {
    }
    // Logging the deletion lets a test check that a unit is really freed, and whether that came
    // after its discard.
    ~RecordingUnit() override { log_.add("delete " + std::to_string(id_)); }
    void willModifyBlock(int c, int r) override { log_.add("tile " + std::to_string(c) + "," + std::to_string(r)); }
    void apply(bool) override { log_.add("apply " + std::to_string(id_)); }
    void discard() override { log_.add("discard " + std::to_string(id_)); }
    // The size and the merge kind are whatever the test passed in, so limits and merging can be
    // tried without real undo data.
    int memorySize() override { return bytes_; }
    MergeKind mergeKind() const override { return kind_; }

private:
    EventLog& log_;
    int id_;
    int bytes_;
    MergeKind kind_;
};

} // namespace QV::testing
