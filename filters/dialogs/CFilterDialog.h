#pragma once
// The base of every filter parameter dialog: its window position and last
// accepted record kept through the dialog store, the flat-block interface
// the runner, the macro recorder and player and the adjustment-layer
// editors use, and the guard that keeps OK and Cancel out of a render's
// message pumping.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "engine/tiles/Color16.h"
#include "filters/dialogs/FilterPreview.h"
#include "framework/Dialog.h"

class CFilterDialog : public CDialog {
    FW_MESSAGE_MAP(CFilterDialog, CDialog);

public:
    // Controls every filter dialog has.
    static constexpr int kPreviewCheck = 3009;
    static constexpr int kDefaultsButton = 3010;
    static constexpr UINT_PTR kPreviewTimer = 1000;
    static constexpr UINT kPreviewDelayMs = 250;

    explicit CFilterDialog(UINT templateId, CWnd* parent = nullptr, bool debouncedPreview = false);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    void OnSliderNotifyEntry(NMHDR* hdr, LRESULT* result);
    void OnEditChangeEntry(UINT id);

    // Loads the stored record (or stores the current one when none is
    // stored) and sets whether OK stores it again.
    bool RecallParams(bool recall, bool remember);

    virtual bool SetParam(const void* block, int size);
    virtual int GetParamSize();
    virtual bool GetParam(void* block, int size);
    virtual void Execute() {}
    virtual void GetParamText(std::vector<std::string>& lines);
    // The command panel's colours, for the dialogs that use them.
    virtual void SetPanelColors(const QV::Color16& draw, const QV::Color16& back);

    int dialogId = 0;
    bool rememberParams = true;
    bool okPressed = false;
    bool previewOn = false;
    // 1 while the dialog writes its own controls after a slider change, 2
    // while it handles a slider's final notification.
    int notifyGuard = 0;
    FilterPreview preview;

protected:
    // Runs an apply (which may pump messages while a render stops); OK and
    // Cancel arriving meanwhile wait until it returns. An out-of-memory
    // error keeps the dialog open with one message and no preview.
    // False when the apply failed.
    template <class F>
    bool guardedApply(F&& apply);
    // Inside OK or Cancel: a button that arrives during its apply waits
    // for it.
    int inButton = 0;
    int takeDeferred()
    {
        const int b = deferredButton_;
        deferredButton_ = 0;
        return b;
    }
    // A slider notification; false when it is no slider's of this dialog.
    virtual bool OnSliderNotify(const NMHDR*) { return false; }
    virtual void OnEditChanged(UINT) {}
    // Timer 1000 fired outside any apply.
    virtual void OnPreviewTimer() {}
    // The preview check box was clicked.
    virtual void OnPreviewClicked();
    virtual void OnDefaults() {}
    // Check boxes that stand for a 0 or 1 field of the record, radio
    // buttons and drop-down lists that stand for the index of the one
    // checked or chosen; the fields are the dialog's current record's,
    // which lives for the run. The tables are fixed arrays: the dialog
    // keeps no owned storage of its own.
    static constexpr size_t kMaxChecks = 4, kMaxRadioGroups = 2, kMaxRadios = 4, kMaxLists = 2, kMaxItems = 8;
    struct Check {
        UINT id;
        int32_t* field;
    };
    struct Radios {
        std::array<UINT, kMaxRadios> ids;   // 0 after the last
        int32_t* field;
    };
    struct List {
        UINT id;
        std::array<const char*, kMaxItems> items;   // the texts (CP932), null after the last
        int32_t* field;
    };
    // The choices a click writes into the record.
    template <size_t N>
    void useChecks(const Check (&checks)[N])
    {
        static_assert(N <= kMaxChecks);
        std::copy(checks, checks + N, checks_.begin());
        checkCount_ = N;
    }
    template <size_t N>
    void useRadios(const Radios (&groups)[N])
    {
        static_assert(N <= kMaxRadioGroups);
        std::copy(groups, groups + N, radios_.begin());
        radioCount_ = N;
    }
    template <size_t N>
    void useLists(const List (&lists)[N])
    {
        static_assert(N <= kMaxLists);
        std::copy(lists, lists + N, lists_.begin());
        listCount_ = N;
    }
    // Every check box from its field (checked for any value but 0), every
    // group's button and every list's entry of its field's index (none
    // outside the group or the list). The lists are filled as the dialog
    // opens.
    void showChoices();
    // After a click or a selection has written its control's field.
    virtual void OnChoiceTaken(UINT) {}
    // A field of the record changed by a click or a selection.
    virtual void OnRecordChanged() {}
    bool OnCommand(WPARAM wp, LPARAM lp) override;

    // Removes the preview (the dialog's apply with no record).
    virtual void ApplyNone() {}
    // Forces the next preview and runs it.
    virtual void PreviewNow() {}

    int applyDepth = 0;

private:
    void applyFailed();
    void runDeferred();
    void showGroup(const Radios& g);
    static size_t itemCount(const List& l);
    static int32_t shownEntry(const List& l);
    // Writes the field of the control that was clicked or changed its
    // selection; false when it is none of ours.
    bool takeClick(UINT id);
    bool takeSelection(UINT id);
    int deferredButton_ = 0;
    std::array<Check, kMaxChecks> checks_{};
    std::array<Radios, kMaxRadioGroups> radios_{};
    std::array<List, kMaxLists> lists_{};
    size_t checkCount_ = 0, radioCount_ = 0, listCount_ = 0;
};

// Writes a number as signed decimal text into a dialog item.
void setDlgItemNumber(CWnd* dialog, int itemId, int value);
// The item's text as an integer by the edit-box rule.
int getDlgItemNumber(CWnd* dialog, int itemId);

template <class F>
bool CFilterDialog::guardedApply(F&& apply)
{
    ++applyDepth;
    bool failed = false;
    try {
        apply();
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    --applyDepth;
    if (failed)
        applyFailed();
    if (applyDepth == 0 && inButton == 0)
        runDeferred();
    return !failed;
}
