#pragma once
// Records of document-level changes: a replaced tree, a changed resolution.
#include "document/TvkUndoBase.h"

namespace QV {
class FBitmapRoot;
}
class DocImage;

class TvkUndoRoot : public TvkUndoBase {
public:
    // Holds the replaced root; its size is taken once, here.
    TvkUndoRoot(DocImage* image, QV::FBitmapRoot* saved);
    ~TvkUndoRoot() override;
    // Takes the replaced root with its size measured beforehand.
    void adopt(QV::FBitmapRoot* saved, int64_t bytes);
    void Undo() override;
    QV::FBitmapRoot* saved() const { return saved_; }

private:
    DocImage* image_;
    QV::FBitmapRoot* saved_;
};

class TvkUndoDpi : public TvkUndoBase {
public:
    static constexpr int64_t kSize = 36;
    TvkUndoDpi(DocImage* image, int32_t dpi);
    void Undo() override;

private:
    DocImage* image_;
    int32_t dpi_;
};
