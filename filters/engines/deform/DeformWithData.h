#pragma once
// A deformation engine's render: the rectangle clipped and the sampler
// limited once, then the engine's own rows into the destination planes.
#include "filters/engines/deform/DeformRows.h"

namespace QV {

template <class Engine>
class DeformWithData : public Engine {
public:
    using Engine::Engine;

    void processWhole(Pinsel* engine, const Rect& rect, const Rect&) override
    {
        Rect r;
        if (!prepareDeform(*this, rect, r))
            return;
        renderRows(engine, r,
                   DeformTarget{this, this->destinationPlanes.data(), this->destinationMaskPlane, this->channelCount});
    }

protected:
    // The rows of r, a rectangle that is not empty.
    virtual void renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target) = 0;
};

} // namespace QV
