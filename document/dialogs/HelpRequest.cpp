#include "document/dialogs/HelpRequest.h"

HelpRequest mapHelpRequest(uint32_t context, uint32_t command)
{
    HelpRequest r{context, command};
    // Command help ids (0x10000 + command id) have no page of their own.
    if (r.command == help::kContext && r.context >= 0x10000 && r.context <= 0x17FFF)
        r.command = help::kContextPopup;
    if (r.context == 131200 || r.context == 131201 || (r.context & 0xFFFF) == 0) {
        r.context = 0;
        r.command = help::kFinder;
    }
    return r;
}
