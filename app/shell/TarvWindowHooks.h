#pragma once
// The window side of the tool engine: the main frame and the screen as the
// engine and the documents reach them, and the main frame's engine as the
// documents point it.
#include "document/AppHooks.h"

class TarvWindowHooks : public MainFrameHook, public ScreenHook {
public:
    // Puts this object and the main frame's engine into appHooks().
    void install();
    // Takes them out again; the document hooks stay.
    void uninstall();

    // MainFrameHook
    void activateMainWindow() override;
    void relayoutActiveView() override;
    void armIdleCompression(bool on) override;
    void drawStatusProgress(int total, int position) override;
    DocViewHook* activeView() override;
    void refreshActiveTitle() override;
    // ScreenHook
    int screenWidth() override;
    WindowAtPoint windowAt(DocViewHook* source, const QV::TmpPoint<float>& imagePoint) override;
};

TarvWindowHooks& windowHooks();
