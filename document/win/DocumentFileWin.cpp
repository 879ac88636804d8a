/*
 * Connects the framework's files and archives to the document readers and writers, which work on a
 * QV::WARC. Reading by path opens the file, puts a loading archive on it and passes that to the
 * archive overload, which wraps it once more for the engine. The writers run inside one guard that
 * turns exceptions into a false answer, and flush before they leave it. Nodes that come back from
 * reading belong to the caller.
 */
#include "document/win/DocumentFileWin.h"

#include "engine/host/WARC.h"
#include "engine/tiles/Err.h"
#include "framework/Archive.h"
#include "framework/Except.h"
#include "framework/File.h"

namespace {

// Runs a write; engine and framework failures answer false.
template <typename F>
bool docWinGuard(F&& body)
{
    // Other exception types are not caught here and pass on to the caller.
    try {
        body();
        return true;
    } catch (const QV::Err&) {
        return false;
    } catch (const CException&) {
        return false;
    }
}

} // namespace

int readNativeDocument(CArchive& archive, QV::FBitmap*& out, DocumentRecord& record, int& variant, bool previewOnly,
                       QV::FBitmap::Progress* progress, DocumentReadLosses* losses)
{
    // Cleared first, so that the delete in the handler is harmless when the exception comes before
    // a node was made.
    out = nullptr;
    try {
        QV::WARC ar(&archive);
        // Picks the overload that takes a WARC, so this is no recursion.
        return readNativeDocument(ar, out, record, variant, previewOnly, progress, losses);
    } catch (const CException&) {
        delete out;
        out = nullptr;
        return 0;
    }
}

int readDocumentFile(const char* path, QV::FBitmap*& out, DocumentRecord& record, int& variant, bool previewOnly,
                     QV::FBitmap::Progress* progress, DocumentReadLosses* losses)
{
    // A failed open returns before the reader could clear it. Callers must therefore test the node
    // as well as the answer.
    out = nullptr;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return 1;
    // Declared after the file, so it is destroyed first, while the file still exists.
    CArchive archive(&file, CArchive::load, 512);
    return readNativeDocument(archive, out, record, variant, previewOnly, progress, losses);
}

bool writeDocumentVariant(CArchive& archive, DocImage& image, int formatFlag, QV::FBitmap::Progress* progress)
{
    return docWinGuard([&] {
        QV::WARC ar(&archive);
        writeDocumentVariant(ar, image, formatFlag, progress);
        archive.Flush();   // a failing device reports here, not later
    });
}

bool writeFrameVariant(CArchive& archive, DocImage& image)
{
    return docWinGuard([&] {
        QV::WARC ar(&archive);
        writeFrameVariant(ar, image);
        archive.Flush();   // a failing device reports here, not later
    });
}

bool writeDesignVariant(CArchive& archive, DocImage& image)
{
    return docWinGuard([&] {
        QV::WARC ar(&archive);
        writeDesignVariant(ar, image);
        archive.Flush();   // a failing device reports here, not later
    });
}

// Unlike readDocumentFile, null stands both for a file that cannot be opened and for one that
// fails while being read.
QV::FBitmap* readDocumentTree(const char* path, int mode, QV::FBitmap::Progress* progress)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return nullptr;
    try {
        CArchive archive(&file, CArchive::load, 512);
        QV::WARC ar(&archive);
        return QV::FBitmap::readDocument(ar, false, progress, nullptr, nullptr, 0x10000, mode);
    } catch (const QV::Err&) {
        return nullptr;
    } catch (const CException&) {
        return nullptr;
    }
}

int writeDocumentToArchive(CArchive& archive, QV::FBitmap* tree, int formatFlag)
{
    // A missing tree gives the same answer as a failed write, and the archive is not touched.
    if (!tree)
        return 0;
    return docWinGuard([&] {
               QV::WARC ar(&archive);
               tree->writeDocument(ar, nullptr, nullptr, -1, 0x10000, formatFlag);
        archive.Flush();   // a failing device reports here, not later
           })
               ? 1
               : 0;
}
