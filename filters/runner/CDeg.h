#pragma once
// An angle value that serialises as its 8 raw bytes.
class CArchive;

// pi and pi / 2, fixed at start-up.
extern const double kDegPi;
extern const double kDegHalfPi;

class CDEG {
public:
    CDEG() = default;
    explicit CDEG(double v) : value(v) {}

    void Serialize(CArchive& ar);

    double value = 0.0;
};
