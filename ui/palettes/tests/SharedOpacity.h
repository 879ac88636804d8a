#pragma once
// The composes that share the paint opacity: the options page sets them
// all at once.
#include <array>

#include "ui/palettes/CmdPanelTools.h"

inline std::array<QV::Pinsel::Compose*, 8> sharedOpacityComposes(CmdPanelTools& p)
{
    return {&p.paintCompose,        &p.eraseCompose,   &p.backgroundCompose, &p.waterDropCompose,
            &p.illuminationCompose, &p.sharpenCompose, &p.monoCompose,       &p.mosaicCompose};
}
