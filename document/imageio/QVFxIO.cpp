/*
 * Presents QVF files to ImageLIB: it names the format, reports a file's size and depth, and draws
 * its preview. readHeader and loadDIB both rely on qvfReadThumbnail, which opens the file anew and
 * returns the thumbnail together with the document record if that is usable. The dialog settings
 * live in loadInfo and saveInfo, which the reset methods put back to their defaults. loadSelf
 * reads no file; it passes the chosen resolution on through appGlobals().
 */
#include "document/imageio/QVFxIO.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "document/AppGlobals.h"
#include "document/DocumentFile.h"
#include "document/FileReadArc.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/document/DocumentInfo.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "imagelib/core/DIBmp.h"
#include "imagelib/core/ImageLIB.h"

namespace {

constexpr int kPreviewFailed = 2003;

// The second entry, all null, ends the table. In the strings the written \0 and the literal's own
// terminator together close a list of zero-terminated parts.
const iIMGIO::FMTDESC qvfDescriptor[2] = {
    {"QVF", "qvf\0", "QVF形式ﾌｧｲﾙ\0*.qvf\0"},
    {nullptr, nullptr, nullptr},
};

// The thumbnail and the record of a native file; null when unreadable.
QV::FBitmap* qvfReadThumbnail(const char* name, DocumentRecord& record, bool& haveRecord)
{
    FileReadArc in(name);
    if (!in.isOpen())
        return nullptr;
    uint8_t bytes[DocumentRecord::kBytes];
    // Goes in as the size of the buffer and is compared afterwards: a block of another length is
    // not taken for a record.
    int32_t length = DocumentRecord::kBytes;
    try {
        QV::FBitmap* thumb = QV::FBitmap::readDocument(in, true, nullptr, bytes, &length, DocumentRecord::kTag, 1);
        haveRecord = length == DocumentRecord::kBytes;
        if (haveRecord) {
            record = DocumentRecord::load(bytes);
            // A record that fails sanitize is ignored, but the thumbnail is still returned, so the
            // caller has to check haveRecord before using it.
            haveRecord = record.sanitize();
        }
        return thumb;
    } catch (const QV::Err&) {
        return nullptr;
    }
}

} // namespace

const iIMGIO::FMTDESC* QVFxIO::loadDesc() { return qvfDescriptor; }
const iIMGIO::FMTDESC* QVFxIO::saveDesc() { return qvfDescriptor; }

iIMGIO::DLGINFO* QVFxIO::resetLoadInfo(DLGINFO*, int)
{
    // The returned pointer leads into this handler, so it is valid only as long as the handler
    // lives.
    loadInfo = LoadInfo();
    return &loadInfo;
}

iIMGIO::DLGINFO* QVFxIO::loadPages(DLGUI** pages, int)
{
    if (pages)
        pages[0] = pages[1] = nullptr;
    return &loadInfo;
}

iIMGIO::DLGINFO* QVFxIO::resetSaveInfo(DLGINFO*, int)
{
    saveInfo = SaveInfo();
    return &saveInfo;
}

iIMGIO::DLGINFO* QVFxIO::savePages(DLGUI** pages, int)
{
    // The array needs room for three pages here, against two in loadPages; the first two stay
    // empty and the third is this handler's own.
    if (pages) {
        pages[0] = pages[1] = nullptr;
        pages[2] = savePage;
    }
    return &saveInfo;
}

int QVFxIO::loadSelf(const char*, DLGINFO* info, int)
{
    // Without dialog settings the override is reset to 0, so a value from an earlier load does not
    // linger.
    appGlobals().openDpiOverride = info ? info->dpi : 0;
    return 1;
}

int QVFxIO::readHeader(const char* name, ImgFileInfo_t& info, int)
{
    DocumentRecord record;
    bool haveRecord = false;
    std::unique_ptr<QV::FBitmap> thumb(qvfReadThumbnail(name, record, haveRecord));
    if (!thumb)
        return 0;
    // Stands when the file has no usable record, since the resolution is taken from nowhere else.
    int dpi = 72;
    info.pix.format = 3;
    // The record gives size, depth and resolution at once. A depth of 16 is reported as 64-bit
    // pixels, anything else as 32-bit ones.
    if (haveRecord) {
        info.pix.width = record.width;
        info.pix.height = record.height;
        const bool sixteen = record.bits == 16;
        info.pix.pixBit = sixteen ? 64 : 32;
        info.pix.sampleBits = sixteen ? 16 : 8;
        dpi = record.dpi;
    } else {
        // Without a record the file is opened a second time and its size read from the document
        // itself. The depth is then reported as 8 bits.
        FileReadArc again(name);
        QV::DocumentInfo facts;
        if (!again.isOpen() || !QV::FBitmap::readDocumentInfo(again, facts, nullptr, nullptr, DocumentRecord::kTag))
            return 0;
        info.pix.width = facts.width;
        info.pix.height = facts.height;
        info.pix.pixBit = 32;
        info.pix.sampleBits = 8;
    }
    info.pix.samples = 4;
    info.pix.pixPlane = 1;
    info.pix.palNum = 0;
    info.pix.orientation = 0;
    info.pix.reserved10 = 0;
    info.pix.xDpi = info.pix.yDpi = dpi;
    info.pix.hasAlpha = 1;
    info.pix.reserved14 = 1;
    // These two carry the size of the thumbnail, not of the picture.
    info.fmtValue1 = thumb->width;
    info.fmtValue2 = thumb->height;
    info.fileImages = 1;
    info.passes = 1;
    return 1;
}

int QVFxIO::loadDIB(const char* name, int32_t, DIBmp& dib, int)
{
    DocumentRecord record;
    bool haveRecord = false;
    std::unique_ptr<QV::FBitmap> thumb(qvfReadThumbnail(name, record, haveRecord));
    // The preview has no result for an unreadable file, so this and the engine errors below leave
    // as the same library error.
    if (!thumb)
        throw ImageLIB::Err(kPreviewFailed);
    try {
        std::unique_ptr<QV::FBitmap> white(QV::FBitmapRGB::create(thumb->width, thumb->height, false, false, 16));
        if (!white)
            throw ImageLIB::Err(kPreviewFailed);
        // The thumbnail is merged over opaque white, so its transparent parts show as white in a
        // preview that has no alpha of its own.
        QV::ChannelValues v;
        v.add(0xFFFF);
        v.add(0xFFFF);
        v.add(0xFFFF);
        white->fill(v, false);
        const QV::Array<QV::FBitmap*> noMasks;
        white->mergeFrom(1, thumb.get(), noMasks, true, false, false, nullptr);
        // A target of another size than the thumbnail takes the overlap.
        const int w = std::min(white->width, dib.width());
        const int h = std::min(white->height, dib.height());
        // With no overlap there is nothing to draw, which is not an error.
        if (w <= 0 || h <= 0)
            return 1;
        std::vector<uint16_t> planes(static_cast<size_t>(w) * 3);
        // One buffer holds the three colour rows end to end: for w = 4 red starts at 0, green at 4
        // and blue at 8.
        uint16_t* rows[3] = {planes.data(), planes.data() + w, planes.data() + 2 * w};
        std::vector<RGB32_t> line(static_cast<size_t>(w));
        auto* colour = static_cast<QV::FBitmapMLT*>(white.get());
        for (int y = 0; y < h; ++y) {
            colour->readRuns(QV::Point(0, y), w, rows, 3);
            for (int x = 0; x < w; ++x) {
                // The high byte of each 16-bit sample is kept, so 0xFFFF becomes 0xFF.
                line[static_cast<size_t>(x)].b = static_cast<uint8_t>(rows[2][x] >> 8);
                line[static_cast<size_t>(x)].g = static_cast<uint8_t>(rows[1][x] >> 8);
                line[static_cast<size_t>(x)].r = static_cast<uint8_t>(rows[0][x] >> 8);
                line[static_cast<size_t>(x)].a = 0xFF;
            }
            dib.putPix(0, y, w, line.data());
        }
    } catch (const QV::Err&) {
        throw ImageLIB::Err(kPreviewFailed);
    }
    return 1;
}
