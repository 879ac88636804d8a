#include "app/shell/TarvDoc.h"

FW_MESSAGES(CTarvDoc)
{
    return {};
}

CTarvDoc::CTarvDoc()
{
    image.document = this;
}

CTarvDoc::~CTarvDoc() = default;
