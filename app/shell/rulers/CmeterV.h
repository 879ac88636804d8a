#pragma once
// The ruler along the left of a document window; its numbers read upwards.
#include "app/shell/rulers/CmeterBase.h"

class CmeterV : public CmeterBase {
public:
    CmeterV() : CmeterBase(true) {}
};
