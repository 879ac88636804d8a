#pragma once
// The 3D mapping generator's final render: the settings at the document's
// scale, the prepared shape rendered in bands on every core into a layer
// of the drawn area only, trimmed to the drawn pixels and placed where they
// were drawn.
#include <functional>

#include "generators/common/Render3D.h"
#include "generators/mapping3d/Tool3DMapping.h"
#include "generators/mapping3d/Tool3DMappingData.h"

namespace QV {

class MappingRender {
public:
    // The settings into the model for a nominal size x size output: the
    // base colour is the plain colour or the drawing colour (with its
    // alpha), the light by the mapping's signs.
    static void setupModel(Tool3DMapping& model, const Tool3DMappingData& settings, const Color16& foreColor,
                           int size);
    // The model as set up, rendered into a layer (cancelState -1).
    static Render3D::Outcome renderLayer(Tool3DMapping& model, int docWidth, int docHeight,
                                         const Render3D::Cancelled& cancelled,
                                         const std::function<void(int rows)>& rowsDone);
    // Set-up at the document's scale and the layer.
    static Render3D::Outcome render(const Tool3DMappingData& settings, const Color16& foreColor, int docWidth,
                                    int docHeight, const Render3D::Cancelled& cancelled,
                                    const std::function<void(int rows)>& rowsDone);
};

} // namespace QV
