/*
 * Passes the engine's events on to the gesture of the current command. Before each one the
 * standard command puts its own shape and compose into the engine, where the gesture's stroke
 * finds them, and drops the event when a part is missing. The text command has no gesture and
 * hands its press to the engine's text entry. What a command may do to pixels or floats is
 * answered from its compose.
 */
#include "engine/tools/Cmd.h"

#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/ComposeErase.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/UI.h"

namespace QV {

bool Pinsel::Cmd::allowsFloatDrag(Pinsel* engine) { return compose ? compose->allowsFloatDrag(engine) : false; }

// A cast of a null compose gives null, so a command without one answers false.
bool Pinsel::Cmd::paintsPixels() const
{
    return dynamic_cast<ComposeBitmap*>(compose) || dynamic_cast<ComposeErase*>(compose) ||
           dynamic_cast<ComposeFilter*>(compose);
}

// Both engine fields are shared by all commands, so they are set again on each event. When a part
// is missing they are left as they were.
bool Pinsel::CmdStd::makeCurrent(Pinsel* engine)
{
    if (!gestureObj || !formObj || !compose || !engine)
        return false;
    engine->strokeForm = formObj;
    engine->strokeCompose = compose;
    return true;
}

// Asks the gesture alone; a missing shape or compose does not matter here.
bool Pinsel::CmdStd::isBusy() const { return gestureObj && gestureObj->isBusy(); }
bool Pinsel::CmdStd::waitsOnTimer() const { return gestureObj && gestureObj->waitsOnTimer(); }

// The pointer events differ only in name, so one body keeps their checks alike.
#define TV_CMDSTD_POINTER(NAME)                                                                              \
    void Pinsel::CmdStd::NAME(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h)   \
    {                                                                                                        \
        if (makeCurrent(e))                                                                                  \
            gestureObj->NAME(c, e, p, pr, er, h);                                                            \
    }
TV_CMDSTD_POINTER(mouseDown)
TV_CMDSTD_POINTER(mouseUp)
TV_CMDSTD_POINTER(doubleClick)
TV_CMDSTD_POINTER(rightDown)
TV_CMDSTD_POINTER(rightUp)
TV_CMDSTD_POINTER(reserved)
TV_CMDSTD_POINTER(mouseMove)
#undef TV_CMDSTD_POINTER

void Pinsel::CmdStd::keyDown(void* c, Pinsel* e, int key, int flags)
{
    if (makeCurrent(e))
        gestureObj->keyDown(c, e, key, flags);
}

void Pinsel::CmdStd::keyUp(void* c, Pinsel* e, int key, int flags)
{
    if (makeCurrent(e))
        gestureObj->keyUp(c, e, key, flags);
}

void Pinsel::CmdStd::idle(void* c, Pinsel* e)
{
    if (makeCurrent(e))
        gestureObj->idle(c, e);
}

void Pinsel::CmdStd::timer(void* c, Pinsel* e)
{
    if (makeCurrent(e))
        gestureObj->timer(c, e);
}

void Pinsel::CmdMoveSelection::mouseDown(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t, bool, int)
{
    if (e)
        e->textEntryAt(c, p, word1, word2);
}

} // namespace QV
