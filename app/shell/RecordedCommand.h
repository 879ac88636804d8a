#pragma once
// A menu command whose worker answers done (1), cancelled (0) or not here
// (2): the message-map entry runs the worker and records the command's step
// only when it answered done.
#include <functional>

#include "framework/CmdTarget.h"

template <class T, class Work>
fw::MapEntry recordedCommand(UINT id, Work work)
{
    return {fw::Kind::Command, 0, id, id, [id, work](CCmdTarget* t, fw::Call&) {
                T* self = fw::As<T>(t);
                if (std::invoke(work, *self) == 1)
                    self->RecordMacroStep(int(id));
            }};
}

// The worker a member function without arguments.
template <class T>
fw::MapEntry recordedCommand(UINT id, int (T::*work)())
{
    return recordedCommand<T, int (T::*)()>(id, work);
}
