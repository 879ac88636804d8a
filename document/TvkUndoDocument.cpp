/*
 * Exchanges a document's tree or resolution with the one the record holds, so that the same call
 * serves undo and redo.
 */
#include "document/TvkUndoDocument.h"

#include <utility>

#include "document/DocImage.h"
#include "engine/bitmap/FBitmapRoot.h"

TvkUndoRoot::TvkUndoRoot(DocImage* image, QV::FBitmapRoot* saved) : image_(image), saved_(saved)
{
    size = QV::FBitmap::archiveSize(saved, 1);
}

void TvkUndoRoot::adopt(QV::FBitmapRoot* saved, int64_t bytes)
{
    delete saved_;
    saved_ = saved;
    size = bytes;
}

TvkUndoRoot::~TvkUndoRoot() { delete saved_; }

// The root that comes back becomes the record's to delete; size stays as first measured.
void TvkUndoRoot::Undo() { saved_ = image_->SwapTree(saved_); }

TvkUndoDpi::TvkUndoDpi(DocImage* image, int32_t dpi) : image_(image), dpi_(dpi) { size = kSize; }

void TvkUndoDpi::Undo() { std::swap(dpi_, image_->page.dpi); }
