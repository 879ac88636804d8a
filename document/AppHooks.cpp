/*
 * Holds the process-wide hook table, whose pointers start out null.
 */
#include "document/AppHooks.h"

AppHooks& appHooks()
{
    static AppHooks hooks;
    return hooks;
}
