#pragma once
// The native document file around the engine's node writer and reader:
// the document record, the four save variants, the layout detection and
// the conversions on reading. Works on engine streams.
#include <cstdint>

#include "document/DocumentRecord.h"
#include "engine/bitmap/FBitmap.h"

namespace QV {
class ARCBase;
class FBitmapRoot;
}
class DocImage;

// What a read lost beyond the tree, for one message to the user.
struct DocumentReadLosses {
    int hiddenStrayChildren = 0;
    int mappedBlendModes = 0;
    int skippedPathFrames = 0;
};

// 0 the document layout, 1 another root, 2 the design layout, 3 not a root.
int detectDocKind(QV::FBitmap* top);

// Reads a document (or, in preview, its thumbnail) and converts it to the
// document layout. 1 with the node in out; 0 with null when the file is
// refused (error, when given, gets the engine's code). Variants: 0 compact,
// 1 extensible, 2 another root, 3 the design layout.
int readNativeDocument(QV::ARCBase& archive, QV::FBitmap*& out, DocumentRecord& record, int& variant,
                       bool previewOnly, QV::FBitmap::Progress* progress, DocumentReadLosses* losses = nullptr,
                       int* error = nullptr);

void fillDocumentHeader(const DocImage& image, DocumentRecord& out);

// Variants 0 and 1 (format flag 0 or 1), 2 and 3. Every error reaches the
// caller; nothing is reported written after a failed write.
void writeDocumentVariant(QV::ARCBase& archive, DocImage& image, int formatFlag, QV::FBitmap::Progress* progress);
void writeFrameVariant(QV::ARCBase& archive, DocImage& image);
void writeDesignVariant(QV::ARCBase& archive, DocImage& image);
