#pragma once
// One open image.
#include "app/model/DocImage.h"
#include "framework/Doc.h"

class CTarvDoc : public CDocument {
    FW_MESSAGE_MAP(CTarvDoc, CDocument);

public:
    CTarvDoc();
    ~CTarvDoc() override;

    // Set while a filter or a macro works on the document.
    bool busy = false;
    DocImage image;
};
