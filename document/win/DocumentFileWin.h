#pragma once
// The native document file over the framework's files and archives.
#include "document/DocumentFile.h"

class CArchive;

// 1 with the node in out, 0 when the file is refused.
int readNativeDocument(CArchive& archive, QV::FBitmap*& out, DocumentRecord& record, int& variant, bool previewOnly,
                       QV::FBitmap::Progress* progress, DocumentReadLosses* losses = nullptr);
// Reads a file (shared, 512-byte buffer); 1 with no node when it cannot be
// opened, as the callers expect.
int readDocumentFile(const char* path, QV::FBitmap*& out, DocumentRecord& record, int& variant, bool previewOnly,
                     QV::FBitmap::Progress* progress = nullptr, DocumentReadLosses* losses = nullptr);
// False after any engine, file or archive error: nothing is reported
// written after a failed write.
bool writeDocumentVariant(CArchive& archive, DocImage& image, int formatFlag, QV::FBitmap::Progress* progress);
bool writeFrameVariant(CArchive& archive, DocImage& image);
bool writeDesignVariant(CArchive& archive, DocImage& image);
// The tree as the engine reads it, or null.
QV::FBitmap* readDocumentTree(const char* path, int mode, QV::FBitmap::Progress* progress = nullptr);
// 1 written, 0 after an error.
int writeDocumentToArchive(CArchive& archive, QV::FBitmap* tree, int formatFlag = 0);
