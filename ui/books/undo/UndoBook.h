#pragma once
// The undo book's snapshots without the page: the container of thumbnails
// (child i shows entry i), the entries, and the operations behind "記録",
// "呼びだし" and "削除", the first listing and the end of the run.
#include <memory>
#include <string>
#include <vector>

#include "ui/books/undo/UndoBookEntry.h"
#include "ui/books/undo/UndoBookFolder.h"

namespace QV {
class FBitmap;
class FBitmapRoot;
}

namespace books {

// The list that shows the container: told before a child goes and after
// one was added.
class UndoBookListener {
public:
    virtual ~UndoBookListener() = default;
    virtual void childRemoving(int index) = 0;
    virtual void containerChanged() = 0;
};

class UndoBook {
public:
    enum Result { Failed = 0, Done = 1, NotPossible = 2 };

    explicit UndoBook(UndoBookFolder folder);
    ~UndoBook();
    UndoBook(const UndoBook&) = delete;
    UndoBook& operator=(const UndoBook&) = delete;

    // The first listing: the container is made and every readable snapshot
    // of the folder added, pinned (it survived a run, so it was pinned).
    void load();
    bool loaded() const { return container_ != nullptr; }
    // A snapshot of the tree, unpinned, appended; the list is loaded first
    // when it was not. Failed leaves no file and nothing added.
    Result record(QV::FBitmap* root, const std::string& documentPath, const std::string& documentTitle);
    // The snapshot's tree for a new document (the caller's), or null with
    // the result.
    QV::FBitmap* recall(int index, Result& result);
    Result remove(int index);
    // The end of the run: pinned snapshots get their name into the header,
    // the others lose their file; the book is emptied.
    void keepPinned();

    int count() const { return static_cast<int>(entries_.size()); }
    QV::FBitmapRoot* container() const { return container_; }
    UndoBookEntry& entry(int i) { return *entries_[static_cast<size_t>(i)]; }
    QV::FBitmap* thumbnail(int i) const;
    bool pinned(int i) const;
    const UndoBookFolder& folder() const { return folder_; }
    void setListener(UndoBookListener* l) { listener_ = l; }

private:
    void clear();
    bool append(std::unique_ptr<UndoBookEntry> entry, QV::FBitmap* thumb, bool pin);

    UndoBookFolder folder_;
    QV::FBitmapRoot* container_ = nullptr;
    std::vector<std::unique_ptr<UndoBookEntry>> entries_;
    UndoBookListener* listener_ = nullptr;
};

// The list's rules. The selection after child `index` of `count` goes.
int selectionAfterRemoval(int selection, int index, int count);
// The rows a drag down the pin column from start to row sets, as
// [first, last]; first > last for none.
void pinDragRows(int start, int row, int count, int& first, int& last);
// Whether the scroll bar is enabled for n rows, the first visible one and
// the list's height.
bool scrollBarEnabled(int n, int firstVisible, int listHeight);

} // namespace books
