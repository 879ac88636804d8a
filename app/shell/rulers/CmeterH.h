#pragma once
// The ruler along the top of a document window.
#include "app/shell/rulers/CmeterBase.h"

class CmeterH : public CmeterBase {
public:
    CmeterH() : CmeterBase(false) {}
};
