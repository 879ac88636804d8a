/*
 * Makes and configures the paint composes that the fill, border and path-fill commands draw with.
 * viewComposes() creates the set on first call and hands it to the application; install() fetches
 * a slot through get(), fills it from the panel and the dialog's values, and points the engine at
 * it. The engine is left pointing into the set, so the destructor has to redirect it.
 */
#include "app/shell/ViewComposes.h"

#include <new>

#include "document/dialogs/ViewCommandParams.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "ui/palettes/CmdPanelTools.h"

ViewComposes::~ViewComposes()
{
    // An engine that still paints with one of them gets its own back first.
    CTarvMainFrame* main = getMainFrame();
    if (!main)
        return;
    for (auto& c : composes_)
        if (c && main->engine.paintCompose == c.get())
            main->engine.paintCompose = QV::Pinsel::sharedPaintCompose();
}

QV::Pinsel::ComposeBitmap* ViewComposes::get(Kind kind)
{
    auto& slot = composes_[kind];
    // Initialised only when just made; after a failed allocation the slot stays empty and the next
    // call tries again.
    if (!slot) {
        slot.reset(new (std::nothrow) QV::Pinsel::ComposeBitmap());
        if (slot)
            slot->initPaint(1);
    }
    return slot.get();
}

bool ViewComposes::install(Kind kind, QV::Pinsel& engine, CmdPanelTools& panel, bool backgroundColor, int opacity,
                           int blendIndex, bool protect)
{
    QV::Pinsel::ComposeBitmap* c = get(kind);
    if (!c)
        return false;
    c->provider = nullptr;
    // The border ignores backgroundColor and follows the panel's paint source, with the draw
    // colour as the fallback for other kinds.
    if (backgroundColor && kind != Border)
        c->source = panel.BackColorNode();
    else if (panel.paintSourceKind == 1)
        c->source = panel.Gradient();
    else if (panel.paintSourceKind == 2)
        c->source = panel.Texture();
    else
        c->source = panel.DrawColorNode();
    c->secondCoverage = panel.paintCompose.secondCoverage;
    c->alphaFlag = protect ? 0 : 1;
    panel.SetComposeOpacity(*c, viewcmd::composeStrength(opacity));
    c->blendMode = viewcmd::blendModeByComboIndex(blendIndex);
    engine.paintCompose = c;
    return true;
}

ViewComposes* viewComposes()
{
    CTarvApp* app = getTarvApp();
    if (!app)
        return nullptr;
    if (!app->viewComposes)
        app->viewComposes.reset(new (std::nothrow) ViewComposes());
    return app->viewComposes.get();
}
