#pragma once
// The recorder book page of the book box: its menu button, its list and the
// list's scroll bar; the page's menu and its commands.
#include <functional>
#include <string>

#include "framework/Controls.h"
#include "ui/books/macro/MacroTargets.h"
#include "ui/books/recorder/CEleMacroView.h"
#include "ui/controls/CMenuButton.h"
#include "ui/controls/PaletteDialog.h"

class TvkEleMacro : public CPaletteDialog, public MacroReplayTarget {
    FW_MESSAGE_MAP(TvkEleMacro, CPaletteDialog);

public:
    static constexpr UINT kTemplateId = 182;
    static constexpr UINT kMenuButtonId = 1848;
    static constexpr UINT kScrollBarId = 1850;
    static constexpr UINT kMenuId = 532;
    static constexpr UINT kFirstCommand = 34900;
    static constexpr UINT kLastCommand = 34910;
    static constexpr int kFolderSize = 260;
    static constexpr DWORD kHelpId = 0x20091;

    TvkEleMacro() : CPaletteDialog(kTemplateId) {}
    ~TvkEleMacro() override;
    bool OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnMenuButton();
    void OnPageCommand(UINT id);
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);
    // The book box's idle pass while this page is shown: nothing to do.
    bool IdleUpdate(int) { return false; }
    void UpdateScrollBar();
    // The page's menu at a screen point, greyed by the book's state.
    void TrackMenu(const POINT* at);
    void GreyMenu(HMENU menu) const;
    // The page's commands; 0 when refused, cancelled or failed.
    int RunCommand(UINT id);
    // Kind 20: steps 1500 to 1509 run the page's commands.
    int ReplayMacroStep(const MacroReplayArgs& args) override;
    int OnReplayStep(int stepId);

    // The folder of the file dialogs as the window-state record keeps it.
    int GetFolder(char* out, int size) const;
    void SetFolder(const char* folder);
    void ResetFolder();

    // Files (MacroFileCommands.cpp).
    int LoadFile(const std::string& path, bool replace);
    int SaveFile(const std::string& path);
    // A macro file path from the open or save dialog; empty when cancelled.
    std::string ChooseFile(bool open);

    // Tests see the menu instead of a modal track.
    static std::function<void(HMENU sub)>& MenuTrackHook();

    CScrollBar scrollBar;
    CEleMacroView list;
    CMenuButton menuButton;
};
