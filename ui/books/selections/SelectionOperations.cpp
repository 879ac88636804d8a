/*
 * Records, recalls and deletes entries of a document's "Select" group without touching the list's
 * window. The functions work on the remembered row in the document, read through SelectedEntryRow
 * so that a stale value is clamped first. Failures, including the engine's errors and lack of
 * memory while copying, come back as kNotDone.
 */
#include "ui/books/selections/SelectionOperations.h"

#include <memory>
#include <new>

#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/Err.h"
#include "engine/tools/aids/AidSelection.h"
#include "ui/books/selections/SelectionNames.h"

namespace tv::books::selections {

namespace {

int EntryCount(const DocImage* image)
{
    return image && image->selectGroup ? image->selectGroup->count() : 0;
}

}   // namespace

int SelectedEntryRow(const DocImage* image)
{
    return image ? ClampEntryRow(image->selectIndex, EntryCount(image)) : -1;
}

bool CanRecordSelection(const DocImage* image, const TvkPinsel* engine)
{
    // RecordSelection does not repeat the hasSelectionOrPath test; there a null mask copy ends the
    // step.
    return image && image->selectGroup && engine && engine->hasRoot() && engine->hasSelectionOrPath();
}

bool HasSelectedEntry(const DocImage* image)
{
    return image && image->selectGroup && SelectedEntryRow(image) >= 0;
}

int RecordSelection(DocImage* image, TvkPinsel* engine)
{
    if (!image || !image->selectGroup || !engine || !engine->hasRoot())
        return kNotDone;
    try {
        std::unique_ptr<QV::FBitmap> copy(engine->copySelectionMask());
        if (!copy)
            return kNotDone;
        QV::FBitmap* layer = image->activeLayerNode();
        copy->setName(SelectionEntryName(layer ? layer->name.text() : nullptr).c_str());
        QV::FBitmap* group = image->selectGroup;
        const int before = group->count();
        group->addChild(copy.get(), true);
        // The count tells whether the group took the copy. Until that is proved the unique_ptr
        // keeps ownership and frees the copy on the early return or an exception.
        if (group->count() != before + 1)
            return kNotDone;
        copy.release();
    } catch (const QV::Err&) {
        return kNotDone;
    } catch (const std::bad_alloc&) {
        return kNotDone;
    }
    // The group has an entry by now, so a negative row means none was remembered. A row already
    // remembered stays, and the new entry is not chosen.
    if (SelectedEntryRow(image) < 0)
        image->selectIndex = 0;
    image->MarkModified();
    return kDone;
}

int RecallSelection(DocImage* image, TvkPinsel* engine)
{
    const int row = SelectedEntryRow(image);
    // A row of 0 or more also proves that the image and its group exist, since SelectedEntryRow
    // gives -1 without them.
    if (row < 0 || !engine || !engine->hasRoot())
        return kNotDone;
    QV::FBitmap* entry = (*image->selectGroup)[row];
    // A file may hold anything there: only a one-plane bitmap is a selection.
    if (!entry || entry->type() == QV::FBitmap::TypeGroup || entry->isMultiChannel())
        return kNotDone;
    const int records = image->undo.undoableCount();
    try {
        // The aid gets a clone, so the book keeps its entry and can recall it again.
        QV::FBitmap* copy = entry->clone(true);
        if (!copy)
            return kNotDone;
        engine->startAid(new QV::Pinsel::AidSelectionSwap(image, 0, copy));
    } catch (const QV::Err&) {
        return kNotDone;
    } catch (const std::bad_alloc&) {
        return kNotDone;
    }
    // The undo count shows whether the aid took effect: it must have grown. With a group open the
    // step counts as done whatever the count says.
    return image->undo.undoableCount() > records || engine->groupDepth > 0 ? kDone : kNotDone;
}

int DeleteSelection(DocImage* image)
{
    const int row = SelectedEntryRow(image);
    if (row < 0)
        return kNotDone;
    QV::FBitmap* group = image->selectGroup;
    // Read before the removal, because RowAfterEntryRemoval expects the old count: 3 gives row 0,
    // 1 gives -1.
    const int count = group->count();
    QV::FBitmap* entry = (*group)[row];
    group->removeChildAt(row, true);
    delete entry;
    image->selectIndex = RowAfterEntryRemoval(row, row, count);
    image->MarkModified();
    return kDone;
}

int RunSelectionStep(int step, DocImage* image, TvkPinsel* engine)
{
    switch (step) {
    case 1300: return RecordSelection(image, engine);
    case 1301: return RecallSelection(image, engine);
    case 1302: return DeleteSelection(image);
    default: return kNotDone;
    }
}

}   // namespace tv::books::selections
