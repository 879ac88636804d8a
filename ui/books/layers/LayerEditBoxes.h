#pragma once
// The layer list's in-place edit boxes: the name and the opacity. They have
// no behaviour of their own; the list handles their changes.
#include "framework/Controls.h"

class CLayerNameBox : public CEdit {
public:
    static constexpr UINT kControlId = 1812;
};

class CLayerOpequeBox : public CEdit {
public:
    static constexpr UINT kControlId = 1813;
};
