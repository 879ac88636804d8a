/*
 * Turns an angle's double into bytes for an archive and back; a read that yields fewer than 8
 * bytes leaves the value untouched.
 */
#include "filters/runner/CDeg.h"

#include <cmath>
#include <cstring>

#include "framework/Archive.h"

const double kDegPi = std::atan2(1.0, 1.0) * 4.0;
const double kDegHalfPi = kDegPi / 2.0;

void CDEG::Serialize(CArchive& ar)
{
    unsigned char bytes[8];
    if (ar.IsStoring()) {
        std::memcpy(bytes, &value, sizeof bytes);
        ar.Write(bytes, sizeof bytes);
    } else {
        if (ar.Read(bytes, sizeof bytes) == sizeof bytes)
            std::memcpy(&value, bytes, sizeof bytes);
    }
}
