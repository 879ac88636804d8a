#pragma once
// A tool engine that keeps the last undo list it was handed, so that a
// benchmark can take its stroke or gesture back between runs.
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/tools/Pinsel.h"

namespace bench {

class KeepingEngine : public QV::Pinsel {
public:
    using Pinsel::Pinsel;
    ~KeepingEngine() override { delete kept; }
    void pushUndo(void*, QV::Pinsel*, QV::FBitmap::UndoAry* list) override
    {
        delete kept;
        kept = list;
    }
    void takeBack()
    {
        if (kept)
            kept->apply(false);
        delete kept;
        kept = nullptr;
    }
    QV::FBitmap::UndoAry* kept = nullptr;
};

} // namespace bench
