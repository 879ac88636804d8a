/*
 * Declares a command with two states, idle and dragging. Both buttons share beginZoom and endZoom,
 * which enter and leave the drag, and mouseMove moves the second corner in between.
 */
#pragma once
// The loupe: a click zooms in or out at a point, a drag zooms to a
// rectangle.
#include <cstdint>

#include "engine/tools/Cmd.h"

namespace QV {

class Pinsel::CmdZoom : public Pinsel::Cmd {
public:
    CmdZoom() = default;

    void mouseDown(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void rightDown(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void mouseUp(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void rightUp(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void mouseMove(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void keyDown(void* c, Pinsel* e, int key, int flags) override;
    void keyUp(void* c, Pinsel* e, int key, int flags) override;
    void timer(void* c, Pinsel* e) override;
    bool isBusy() const override { return dragging != 0; }

    bool beginZoom(void* context, Pinsel* engine, const TmpPoint<float>& point, bool out, bool allowRect);
    // Returns 0 when no drag is running, otherwise the engine's answer to the zoom request.
    int endZoom(void* context, Pinsel* engine, const TmpPoint<float>& point, bool out, bool leftButton);
    void updateCursor(Pinsel* engine);

    uint8_t dragging = 0;
    // Set at each press. While it is 0, mouseMove leaves current equal to start, so the release
    // counts as a click.
    uint8_t rectAllowed = 0;
    TmpPoint<float> start;
    TmpPoint<float> current;
};

} // namespace QV
