#pragma once
// The scanner object's error class; the scanner itself is built with the
// library's Windows face.
#include "imagelib/core/XErr.h"

class TARVLIB_API TwainLIB {
public:
    class TARVLIB_API Err : public iXERR {
    public:
        // A null message takes the scanner table's text (1000-1002, 7000).
        Err(int32_t code, const char* msg = nullptr);
        Err(const Err&);
        Err& operator=(const Err&);
        ~Err() override;
    };
};
