/*
 * Clamps the undo cache setting and holds the one shared instance.
 */
#include "document/AppGlobals.h"

void AppGlobals::setUndoCacheMB(int64_t mb)
{
    undoCacheMB = mb < 0 ? 0 : mb > 65536 ? 65536 : mb;
}

AppGlobals& appGlobals()
{
    static AppGlobals globals;
    return globals;
}
