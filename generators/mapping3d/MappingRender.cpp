/*
 * Turns the generator's settings into a prepared model and has it rendered as a layer. Settings
 * and drawing colour first go through setupModel, which fills the model; renderLayer then prepares
 * it, asks for its drawn bounds and hands Render3D a callback that renders a given range of rows.
 * The model is changed only before that hand-over, and the callback sees it as const.
 */
#include "generators/mapping3d/MappingRender.h"

#include <algorithm>

#include "generators/common/Preview3D.h"

namespace QV {

void MappingRender::setupModel(Tool3DMapping& model, const Tool3DMappingData& s, const Color16& fore, int size)
{
    // Values outside 0 to 7 fall back to shape 0.
    const int shape = s.shape < 0 || s.shape > 7 ? 0 : s.shape;
    const Color16 base = s.textureSource == 1
                             ? Color16(static_cast<uint16_t>(s.colorRed), static_cast<uint16_t>(s.colorGreen),
                                       static_cast<uint16_t>(s.colorBlue), fore.a)
                             : fore;
    LightSettings light;
    light.lightVector = Preview3D::lightVector(s.lightAngle, 1.0f, 1000.0f);
    light.direction = Vector3(-1, 1, 1);
    light.lightColor = Vector3(1, 1, 1);
    light.ambient = Vector3(0.3f, 0.3f, 0.3f);
    // The model keeps the picture's pointer, so the settings must outlive its use.
    model.setup(shape, size, size, static_cast<float>(s.verticalAngle), static_cast<float>(s.horizontalAngle), 0.0f,
                s.textureRepeat, static_cast<uint8_t>(s.tileTexture), base, light, s.picture.width, s.picture.height,
                s.picture.data());
}

Render3D::Outcome MappingRender::renderLayer(Tool3DMapping& model, int docWidth, int docHeight,
                                             const Render3D::Cancelled& cancelled,
                                             const std::function<void(int rows)>& rowsDone)
{
    // With -1, renderFaceSpans neither stops early nor calls a pump.
    model.cancelState = -1;
    model.mode = 0;
    model.prepare();
    const Rect area = model.drawnBounds();
    const int left = area.left;
    // The right bound is inclusive: 10 to 109 is 100 columns.
    const int width = area.right - area.left + 1;
    const Tool3DMapping& shared = model;
    return Render3D::render(
        docWidth, docHeight, model.outWidth, model.outHeight, area,
        [&shared, left, width](int y, int count, uint8_t* rgba) {
            MappingWindow w;
            w.pixels = rgba;
            w.left = left;
            w.top = y;
            w.width = width;
            w.height = count;
            shared.renderWindow(w);
        },
        cancelled, rowsDone);
}

Render3D::Outcome MappingRender::render(const Tool3DMappingData& settings, const Color16& foreColor, int docWidth,
                                        int docHeight, const Render3D::Cancelled& cancelled,
                                        const std::function<void(int rows)>& rowsDone)
{
    Tool3DMapping model;
    // The longer side sets the scale: an 800 x 600 document starts from 800.
    const int side = std::max(docWidth, docHeight);
    setupModel(model, settings, foreColor, Tool3DMappingData::nominalSize(side, settings.distance));
    return renderLayer(model, docWidth, docHeight, cancelled, rowsDone);
}

} // namespace QV
