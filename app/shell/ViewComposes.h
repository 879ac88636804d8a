#pragma once
// The composes of the fill, border and path-fill commands: made on first
// use, configured from a dialog and installed as the engine's default
// paint compose, where each stays until another is installed.
#include <memory>

#include "engine/tools/ComposeBitmap.h"

class CmdPanelTools;

class ViewComposes {
public:
    enum Kind { Fill, Border, PathFill, kKindCount };

    ViewComposes() = default;
    ~ViewComposes();
    ViewComposes(const ViewComposes&) = delete;
    ViewComposes& operator=(const ViewComposes&) = delete;

    // Null when it cannot be made.
    QV::Pinsel::ComposeBitmap* get(Kind kind);
    // Configures the compose from the dialog's values and the panel's
    // sources and installs it in the engine; false when it cannot be made.
    bool install(Kind kind, QV::Pinsel& engine, CmdPanelTools& panel, bool backgroundColor, int opacity,
                 int blendIndex, bool protect);

private:
    std::unique_ptr<QV::Pinsel::ComposeBitmap> composes_[kKindCount];
};

// The application's composes; null without an application.
ViewComposes* viewComposes();
