/*
 * Holds one process-wide hook pointer, null at first, swapped without taking ownership.
 */
#include "ui/controls/dialogs/DialogStateHook.h"

namespace {
DialogStateHook* g_hook = nullptr;
}

DialogStateHook* setDialogStateHook(DialogStateHook* hook)
{
    DialogStateHook* previous = g_hook;
    g_hook = hook;
    return previous;
}

DialogStateHook* dialogStateHook() { return g_hook; }
