#pragma once
// Where the view's marks come from: per source tile at a document point,
// whether it has marks, its 1-bit marks (at 1:1 and reductions) and its
// 16-bit marks (magnifications; any non-zero sample marks).
#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/Point.h"

namespace QV {

class FBitmapRoot;

class MarkSource {
public:
    virtual ~MarkSource() = default;
    virtual bool hasMarks(const Point& p) = 0;
    virtual void marks(PixBlk1& out, const Point& p) = 0;
    virtual void marks16(PixBlk16& out, const Point& p) = 0;
};

} // namespace QV
