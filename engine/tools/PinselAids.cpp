// Aid management: the active Aid is the top of the document root's stack.
// An Aid that is ended is popped and ended at once but deleted only when
// the outermost engine entry returns, so that an Aid which starts another
// from inside its own operation never continues in freed memory.
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/Err.h"
#include "engine/tools/Aid.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/PinselEntryScope.h"

namespace QV {

Pinsel::Aid* Pinsel::activeAid() const
{
    FBitmapRoot* r = root();
    return r ? dynamic_cast<Aid*>(r->topAid()) : nullptr;
}

Pinsel::Aid* Pinsel::currentAid()
{
    while (Aid* a = activeAid()) {
        if (a->acceptsEngine(this) && !a->isFinished())
            return a;
        startAid(nullptr);
    }
    return nullptr;
}

void Pinsel::retireAid(Aid* aid)
{
    if (entryDepth_ > 0) {
        aid->nextRetired_ = retired_;
        retired_ = aid;
    } else {
        delete aid;
    }
}

void Pinsel::endTopAid()
{
    FBitmapRoot* r = root();
    Aid* a = r ? dynamic_cast<Aid*>(r->topAid()) : nullptr;
    if (!a)
        return;
    r->popAid();
    a->ended_ = 1;
    try {
        a->end(this);
    } catch (...) {
        retireAid(a);
        throw;
    }
    retireAid(a);
}

void Pinsel::installAid(Aid* aid)
{
    PinselEntryScope entry(*this);
    if (aid) {
        FBitmapRoot* r = root();
        if (!r) {
            delete aid;
            return;
        }
        try {
            r->pushAid(aid);
        } catch (...) {
            delete aid;
            throw;
        }
        try {
            aid->begin(this);
        } catch (...) {
            if (r->topAid() == aid)
                endTopAid();
            throw;
        }
    }
    while (Aid* top = activeAid()) {
        if (!top->isFinished())
            break;
        endTopAid();
    }
    cursorKinds[CursorAid] = activeAid() ? CursorAidActive : 0;
}

void Pinsel::startAid(Aid* aid)
{
    PinselEntryScope entry(*this);
    if (!root()) {
        delete aid;
        finishEvent();
        return;
    }
    try {
        commitPending();
        if (activeAid()) {
            endTopAid();
            if (activeAid())
                cursorKinds[CursorAid] = 0;
        }
        clearOverlay(0);
        Aid* next = aid;
        aid = nullptr;
        installAid(next);
    } catch (const Err&) {
        delete aid;
        recoverFromError();
    }
    finishEvent();
}

bool Pinsel::cancelAids()
{
    PinselEntryScope entry(*this);
    cursorKinds[CursorAid] = 0;
    bool any = false;
    while (activeAid()) {
        any = true;
        endTopAid();
    }
    return any;
}

} // namespace QV
