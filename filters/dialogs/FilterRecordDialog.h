#pragma once
// A filter dialog over one fixed-size record: the process-wide current and
// last-previewed records, the size- and tag-checked block interface, both
// preview forms, and OK and Cancel.
#include <cstdint>

#include "filters/dialogs/CFilterDialog.h"
#include "filters/dialogs/model/ArtisticRecords.h"
#include "filters/dialogs/model/RecordBlock.h"

template <class Record>
class FilterRecordDialog : public CFilterDialog {
public:
    using RecordType = Record;

    FilterRecordDialog(UINT templateId, CWnd* parent, bool debounced) : CFilterDialog(templateId, parent, debounced) {}

    // The parameters the dialog shows and edits, for the whole run.
    static Record& current()
    {
        static Record r = Record::defaults();
        return r;
    }
    // The record of the last preview; tag 0 forces the next one.
    static Record& lastPreviewed()
    {
        static Record r = Record::defaults();
        return r;
    }
    static void resetStaticsForTest()
    {
        current() = Record::defaults();
        lastPreviewed() = Record::defaults();
    }
    static void resetForTest() { resetStaticsForTest(); }
    static int32_t recordTag() { return Record::kTag; }

    // A block from outside: exact size, the dialog's tag, finite floats and
    // every list index inside its list.
    static bool decodeBlock(const void* block, int size, Record& out)
    {
        Record r{};
        bool ok;
        if constexpr (requires { Record::kFields; })
            ok = QV::RecordBlock::fromBlock(block, size, r);
        else
            ok = decodeRecord(block, size, r);
        if constexpr (requires { withinLists(r); })
            ok = ok && withinLists(r);
        if (ok)
            out = r;
        return ok;
    }
    static void encodeBlock(const Record& r, uint8_t* out)
    {
        if constexpr (requires { Record::kFields; })
            QV::RecordBlock::toBlock(r, out);
        else
            encodeRecord(r, out);
    }

    bool SetParam(const void* block, int size) override
    {
        Record r{};
        if (!decodeBlock(block, size, r))
            return false;
        current() = r;
        return true;
    }
    int GetParamSize() override { return int(sizeof(Record)); }
    bool GetParam(void* block, int size) override
    {
        if (!block || size != int(sizeof(Record)))
            return false;
        encodeBlock(current(), static_cast<uint8_t*>(block));
        return true;
    }
    // Replays without the dialog: an error passes to the caller.
    void Execute() override { ApplyParam(&current()); }
    // The dialog renders nothing itself; its command does.
    virtual void ApplyParam(const Record*) {}

    void UpdatePreview()
    {
        // Unqualified: records with their own comparison declare it beside them.
        const bool differ = recordsDiffer(current(), lastPreviewed());
        if (!preview.debounced()) {
            lastPreviewed() = current();
            if (differ && previewOn)
                applyCurrent();
            return;
        }
        if (preview.pending() || !differ || !previewOn || preview.dragging)
            return;
        preview.arm(this);
    }

    void OnOK() override
    {
        if (applyDepth > 0) {
            CFilterDialog::OnOK();   // remembered until the apply returns
            return;
        }
        inButton = IDOK;
        bool ok = true;
        if (!previewOn)
            ok = applyCurrent();
        if (ok && preview.debounced() && preview.pending()) {
            preview.kill();
            ok = applyCurrent();
        }
        inButton = 0;
        const int waiting = takeDeferred();
        if (waiting == IDCANCEL) {
            OnCancel();
            return;
        }
        // A failed final render keeps the dialog open, and its drawing with
        // it: the drawing goes only once the render has succeeded.
        if (ok) {
            ReleaseDrawing();
            CFilterDialog::OnOK();
        }
    }

    void OnCancel() override
    {
        if (applyDepth > 0) {
            CFilterDialog::OnCancel();
            return;
        }
        inButton = IDCANCEL;
        guardedApply([this] { ApplyParam(nullptr); });
        preview.kill();
        ReleaseDrawing();
        inButton = 0;
        takeDeferred();
        CFilterDialog::OnCancel();
    }

protected:
    bool applyCurrent()
    {
        return guardedApply([this] { ApplyParam(&current()); });
    }
    void ApplyNone() override { ApplyParam(nullptr); }
    void OnRecordChanged() override { UpdatePreview(); }
    void PreviewNow() override
    {
        lastPreviewed().tag = 0;
        UpdatePreview();
    }
    void OnPreviewTimer() override
    {
        if (!preview.pending())
            return;
        lastPreviewed() = current();
        preview.kill();
        applyCurrent();
    }
    // The drawing objects of dialogs that draw their own controls.
    virtual void ReleaseDrawing() {}
};
