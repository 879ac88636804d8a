/*
 * Holds the one shared hook table, built on first use with null pointers.
 */
#include "app/model/AppHooks.h"

AppHooks& appHooks()
{
    static AppHooks hooks;
    return hooks;
}
