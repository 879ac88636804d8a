#pragma once
// A node written as a document and read back, as a saved file is opened.
#include <memory>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/MemArc.h"

namespace QV::testkit {

// The document read back from the node written in the format; with
// thumbnail, the thumbnail the document stores in place of the tree.
inline std::unique_ptr<FBitmap> documentRoundTrip(FBitmap* node, int format, bool thumbnail = false)
{
    BuffArc out;
    node->writeDocument(out, nullptr, nullptr, -1, 0x10000, format);
    MemArc in(out.data, out.size);
    return std::unique_ptr<FBitmap>(FBitmap::readDocument(in, thumbnail, nullptr, nullptr, nullptr, 0x10000, 1));
}

} // namespace QV::testkit
