#pragma once
// A rectangle of a document's image rendered for a printer or the preview:
// the layer group composited over white in a 16-bit node, drawn into a
// 24-bit section and stretched onto the context.
#include "document/print/PrintLayout.h"

class CDC;

namespace QV {
class FBitmap;
}

// False when the section, a context or the node cannot be made: the caller
// ends the job as failed rather than leave a blank band on paper.
bool renderImageRect(QV::FBitmap* layerGroup, CDC& dc, const printlayout::Rect& destination,
                     const printlayout::Rect& source);
