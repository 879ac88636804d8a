#pragma once
// Where the view's marks come from: per source tile at a document point,
// whether it has marks, its 1-bit marks (at 1:1 and reductions) and its
// 16-bit marks (magnifications; any non-zero sample marks).
#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/Point.h"

namespace QV {

class FBitmap;
class FBitmapRoot;

class MarkSource {
public:
    virtual ~MarkSource() = default;
    virtual bool hasMarks(const Point& p) = 0;
    virtual void marks(PixBlk1& out, const Point& p) = 0;
    virtual void marks16(PixBlk16& out, const Point& p) = 0;
};

// The visible channels of a document: at 1:1 and reductions the union of
// their outlines; magnified, the intersection of their masks, clipped to
// the document.
class ChannelMarks : public MarkSource {
public:
    explicit ChannelMarks(FBitmapRoot* root) : root_(root) {}
    bool hasMarks(const Point& p) override;
    void marks(PixBlk1& out, const Point& p) override;
    void marks16(PixBlk16& out, const Point& p) override;

private:
    FBitmapRoot* root_;
};

// The floating selections (the root's active nodes): their outlines at 1:1
// and reductions; magnified, their coverage within the document.
class FloatMarks : public MarkSource {
public:
    explicit FloatMarks(FBitmapRoot* root) : root_(root) {}
    bool hasMarks(const Point& p) override;
    void marks(PixBlk1& out, const Point& p) override;
    void marks16(PixBlk16& out, const Point& p) override;

private:
    FBitmapRoot* root_;
};

// The document root above a node (the node itself when it is one).
FBitmapRoot* documentRoot(FBitmap* node);

// Keeps the part of a 16-bit tile at document point p inside the document.
void clipToDocument(PixBlk16& block, const FBitmapRoot& root, const Point& p);

} // namespace QV
