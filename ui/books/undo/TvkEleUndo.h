#pragma once
// The undo book page of the book box: its menu button, its list of
// snapshots and the list's scroll bar; "記録", "呼びだし" and "削除" with
// their macro steps.
#include <functional>
#include <memory>
#include <string>

#include "framework/Controls.h"
#include "ui/books/macro/MacroTargets.h"
#include "ui/books/undo/CEleUndoView.h"
#include "ui/books/undo/UndoBook.h"
#include "ui/controls/CMenuButton.h"
#include "ui/controls/PaletteDialog.h"

class DocImage;

class TvkEleUndo : public CPaletteDialog, public MacroReplayTarget {
    FW_MESSAGE_MAP(TvkEleUndo, CPaletteDialog);

public:
    static constexpr UINT kTemplateId = 145;
    static constexpr UINT kMenuButtonId = 1380;
    static constexpr UINT kScrollBarId = 1384;
    static constexpr UINT kMenuId = 533;
    static constexpr UINT kRecordCommand = 34911;
    static constexpr UINT kRecallCommand = 34912;
    static constexpr UINT kDeleteCommand = 34913;
    static constexpr int kReplayKind = 19;

    TvkEleUndo() : CPaletteDialog(kTemplateId) {}
    ~TvkEleUndo() override;
    bool OnInitDialog() override;
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnMenuButton();
    void OnPageCommand(UINT id);
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);
    // The book box's idle pass while this page is shown.
    bool IdleUpdate(int budgetMs) { return list.IdleUpdate(budgetMs); }
    // The active document, or null; the book box hands it on.
    void SetDocument(DocImage* image) { document = image; }
    // The box shows the page: the first time the snapshots are listed.
    void OnShow();
    void UpdateScrollBar();
    void TrackMenu(const POINT* at);
    void GreyMenu(HMENU menu) const;
    void GiveFocusBack();

    // The operations: 1 done, 2 not possible, 0 failed.
    int Record();
    int Recall();
    int Delete();
    void LoadEntries();
    void SaveKeptEntries();
    // Records the step of a command while the recorder records.
    void RecordStep(int stepId);
    int ReplayMacroStep(const MacroReplayArgs& args) override;
    int OnReplayStep(int stepId);

    books::UndoBook& Book();

    // Seams: the snapshot folder (default: "UndoBook" beside the program),
    // the owning document's path and title, and the menu's track.
    static std::string& FolderOverride();
    static std::function<void(DocImage*, std::string& path, std::string& title)>& DocumentNames();
    static std::function<void(HMENU)>& MenuTrackHook();

    int shownCount = 0;
    DocImage* document = nullptr;

    CScrollBar scrollBar;
    CEleUndoView list;
    CMenuButton menuButton;

private:
    std::unique_ptr<books::UndoBook> book_;
};
