/*
 * Keeps the snapshots of the undo book as two parallel lists: entries_ holds the file data, and
 * the children of container_ hold the thumbnails with their pins and names. One index means the
 * same snapshot in both, so additions and removals have to change both together. A null container_
 * means nothing is loaded; load and record create it and clear takes the book back to that state.
 * The functions at the end do the row arithmetic for the list.
 */
#include "ui/books/undo/UndoBook.h"

#include <new>
#include <utility>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/Err.h"
#include "ui/books/undo/UndoBookSnapshot.h"

namespace books {

UndoBook::UndoBook(UndoBookFolder folder) : folder_(std::move(folder)) {}

UndoBook::~UndoBook() { clear(); }

void UndoBook::clear()
{
    entries_.clear();
    delete container_;
    container_ = nullptr;
}

QV::FBitmap* UndoBook::thumbnail(int i) const
{
    return container_ && i >= 0 && i < container_->count() ? (*container_)[i] : nullptr;
}

bool UndoBook::pinned(int i) const
{
    const QV::FBitmap* t = thumbnail(i);
    return t && t->visible;
}

// Takes over thumb whatever the outcome: when it cannot be added it is freed here.
bool UndoBook::append(std::unique_ptr<UndoBookEntry> entry, QV::FBitmap* thumb, bool pin)
{
    std::unique_ptr<QV::FBitmap> owned(thumb);
    if (!container_ || !owned)
        return false;
    try {
        owned->setVisibleAll(pin);
        // With the room reserved, the push_back below cannot throw, so a child is not left in the
        // container without its entry.
        entries_.reserve(entries_.size() + 1);
        entry->thumbnail = owned.get();
        container_->addChild(owned.get(), false);
        // Given up only once the child is in, so a throw from addChild still frees it.
        owned.release();
        entries_.push_back(std::move(entry));
        return true;
    } catch (const QV::Err&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
}

void UndoBook::load()
{
    if (container_)
        return;
    container_ = QV::newDocumentRoot(kUndoThumbnailSide, kUndoThumbnailSide);
    if (!container_)
        return;
    for (const std::string& path : folder_.list()) {
        auto entry = std::make_unique<UndoBookEntry>();
        entry->setPath(path);
        std::unique_ptr<QV::FBitmap> tree(entry->ReadFile());
        // A file that cannot be read is passed over, and the others are still listed.
        if (!tree)
            continue;
        QV::FBitmap* thumb = makeSnapshotThumbnail(tree.get(), entry->label);
        // Frees the full picture before the next file is read, so one at a time is in memory.
        tree.reset();
        // Snapshots found in the folder start pinned, while record adds new ones unpinned.
        append(std::move(entry), thumb, true);
    }
}

UndoBook::Result UndoBook::record(QV::FBitmap* root, const std::string& documentPath, const std::string& documentTitle)
{
    if (!root)
        return NotPossible;
    if (!container_)
        load();
    if (!container_)
        return Failed;
    auto entry = std::make_unique<UndoBookEntry>();
    entry->setDocumentPath(documentPath);
    entry->setTitle(documentTitle);
    entry->setLabel(snapshotLabel(undoBookNow()));
    // Everything the book needs is made before the file is written.
    std::unique_ptr<QV::FBitmap> thumb(makeSnapshotThumbnail(root, entry->label));
    if (!thumb)
        return Failed;
    const std::string path = folder_.makeFileName();
    if (path.empty())
        return Failed;
    entry->setPath(path);
    if (!entry->WriteFile(root))
        return Failed;
    if (!append(std::move(entry), thumb.release(), false)) {
        // Takes back the file just written, so none stays behind without a row in the book.
        folder_.removeSnapshot(path);
        return Failed;
    }
    if (listener_)
        listener_->containerChanged();
    return Done;
}

// The caller owns the returned tree. An empty book answers NotPossible, while a bad index or an
// unreadable file answers Failed.
QV::FBitmap* UndoBook::recall(int index, Result& result)
{
    result = NotPossible;
    if (!container_ || entries_.empty())
        return nullptr;
    result = Failed;
    if (index < 0 || index >= count())
        return nullptr;
    QV::FBitmap* tree = entries_[static_cast<size_t>(index)]->ReadFile();
    if (tree)
        result = Done;
    return tree;
}

UndoBook::Result UndoBook::remove(int index)
{
    if (!container_ || entries_.empty())
        return NotPossible;
    if (index < 0 || index >= count())
        return Failed;
    // Told while the node still exists, because the listener has to release its icon and count the
    // old rows.
    if (listener_)
        listener_->childRemoving(index);
    QV::FBitmap* thumb = (*container_)[index];
    container_->removeChildAt(index, false);
    delete thumb;
    // The path is read from the entry, so the file goes before the entry is erased.
    folder_.removeSnapshot(entries_[static_cast<size_t>(index)]->path);
    entries_.erase(entries_.begin() + index);
    return Done;
}

void UndoBook::keepPinned()
{
    std::vector<UndoBookEntry*> list;
    std::vector<UndoBookKept> kept;
    for (int i = 0; i < count(); ++i) {
        list.push_back(entries_[static_cast<size_t>(i)].get());
        UndoBookKept k;
        const QV::FBitmap* t = thumbnail(i);
        k.pinned = t && t->visible;
        // A name edited in the list wins over the stored label; an empty one falls back to it.
        k.label = t && t->name.length() ? t->name.text() : entries_[static_cast<size_t>(i)]->label;
        kept.push_back(k);
    }
    folder_.keepOrRemove(list, kept);
    // Last, because list holds plain pointers into entries_.
    clear();
}

// The count is the one before the removal. With row 4 selected, removing 2 gives 3; removing the
// selected row gives 0, or -1 if it was the only one.
int selectionAfterRemoval(int selection, int index, int count)
{
    if (index < 0 || index >= count)
        return selection;
    if (index > 0) {
        if (selection < index)
            return selection;
        return selection == index ? 0 : selection - 1;
    }
    if (selection == 0)
        return count == 1 ? -1 : 0;
    return selection > 0 ? selection - 1 : selection;
}

// From start 2 to row 9 of 5 the range is 3 to 4. Dragging upwards, or a start of -1, gives last
// below first, an empty range.
void pinDragRows(int start, int row, int count, int& first, int& last)
{
    first = start + 1;
    last = row < count ? row : count - 1;
    if (start < 0)
        last = first - 1;
}

bool scrollBarEnabled(int n, int firstVisible, int listHeight)
{
    // A list that is scrolled down keeps its bar whatever its height, so it can be scrolled back
    // up.
    return n > 0 && (firstVisible > 0 || listHeight / 39 < n);
}

} // namespace books
