#pragma once
// A document window inside the main frame.
#include "framework/Frame.h"

class CTarvChildFrame : public CMDIChildWnd {
    FW_MESSAGE_MAP(CTarvChildFrame, CMDIChildWnd);
};
