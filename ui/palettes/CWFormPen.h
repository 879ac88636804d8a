#pragma once
// The program's pen: soft, elliptical and rotated stamps from a diameter,
// a density, an aspect and an angle, or an image as its stamp.
#include "engine/tools/shapes/FormPen.h"

class CWFormPen : public QV::Pinsel::FormPen {
public:
    CWFormPen(float radius, int spacing) : FormPen(radius, spacing) {}
    ~CWFormPen() override = default;

    // A new stamp: full inside density percent of the radius, falling off
    // as a Gaussian to the edge, squeezed by aspect percent across the
    // angle (degrees). Sub-stamps exactly when the density is not 100. A
    // failure leaves the pen as it was.
    void BuildStamp(float radius, float density, float aspect, float angle);
    // The node composited into a plane becomes the stamp.
    void SetStampBitmap(float radius, QV::FBitmap* node);

    // The values BuildStamp works with.
    struct StampValues {
        float radius, density, aspect, angle;
    };
    static StampValues limitStampValues(float radius, float density, float aspect, float angle);
};
