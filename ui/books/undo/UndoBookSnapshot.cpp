/*
 * Turns a document tree into a small named picture, and a time into the text of a label. The tree
 * is merged into one bitmap and that bitmap scaled, with each result owned by a unique_ptr until
 * it is handed to the caller. Engine errors and lack of memory end as null.
 */
#include "ui/books/undo/UndoBookSnapshot.h"

#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "engine/tiles/Err.h"

namespace books {

namespace {

std::tm systemLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm out{};
#if defined(_WIN32)
    localtime_s(&out, &now);
#else
    localtime_r(&now, &out);
#endif
    return out;
}

// Shared by the whole process; null selects the system clock.
LocalTimeSource gClock = nullptr;

} // namespace

LocalTimeSource setUndoBookClock(LocalTimeSource source)
{
    // The previous source is returned so that a test can put it back when done.
    return std::exchange(gClock, source);
}

std::tm undoBookNow() { return gClock ? gClock() : systemLocalTime(); }

std::string snapshotLabel(const std::tm& when)
{
    char text[64];
    // tm counts years from 1900 and months from 0, so 126 and 0 print as "2026/01". Seconds are
    // left out, so two snapshots of one minute get equal labels.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday,
                  when.tm_hour, when.tm_min);
    return text;
}

QV::FBitmap* flattenTree(QV::FBitmap* root)
{
    if (!root || root->width <= 0 || root->height <= 0)
        return nullptr;
    try {
        std::unique_ptr<QV::FBitmap> flat(QV::FBitmapRGB::create(root->width, root->height, false, false, 16));
        if (!flat)
            return nullptr;
        const QV::Array<QV::FBitmap*> noMasks;
        flat->mergeFrom(1, root, noMasks, true, false, false, nullptr);
        return flat.release();
    } catch (const QV::Err&) {
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

// The result belongs to the caller. Both sides are 128 whatever the shape of the document: 256 x
// 64 also gives a square.
QV::FBitmap* makeSnapshotThumbnail(QV::FBitmap* root, const std::string& label)
{
    std::unique_ptr<QV::FBitmap> flat(flattenTree(root));
    if (!flat)
        return nullptr;
    try {
        std::unique_ptr<QV::FBitmap> thumb(
            QV::scaledCopy(flat.get(), kUndoThumbnailSide, kUndoThumbnailSide, true, QV::ScaleAverage, nullptr));
        if (!thumb)
            return nullptr;
        thumb->setName(label.c_str());
        return thumb.release();
    } catch (const QV::Err&) {
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

} // namespace books
