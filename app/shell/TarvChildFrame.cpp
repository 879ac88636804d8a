#include "app/shell/TarvChildFrame.h"

FW_MESSAGES(CTarvChildFrame)
{
    return {};
}
