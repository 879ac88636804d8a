// Built by the configure step, not run: passing a CString itself to %s must
// be refused by the warning flags; the cast form must compile.
#include "framework/String.h"

void FormatName(CString& out, const CString& name)
{
#ifdef FW_PASS_CSTRING
    out.Format("%s", name);
#else
    out.Format("%s", (const char*)name);
#endif
}
