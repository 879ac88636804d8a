#pragma once
// The tool-box customisation dialog: how many rows of boxes the panel
// shows, which box goes into which row, and whether the book tools live in
// their own bar. It edits the 28-byte layout record only.
#include "ui/controls/dialogs/CTarvDialog.h"
#include "framework/Controls.h"
#include "ui/palettes/ToolBoxLayout.h"

class CToolBoxCustom : public CTarvDialog {
    FW_MESSAGE_MAP(CToolBoxCustom, CTarvDialog);

public:
    static constexpr UINT kTemplate = 179;
    enum : UINT { RowList1 = 1754, RowCountList = 1759, SeparateCheck = 1844, DefaultsButton = 1750 };

    explicit CToolBoxCustom(CWnd* parent = nullptr) : CTarvDialog(kTemplate, parent) {}

    bool OnInitDialog() override;
    // Exactly 28 bytes; any other block is refused and the record stays.
    bool SetStateData(const void* data, uint32_t length) override;
    uint32_t GetStateSize() override { return toolbox::ToolBoxLayoutRecord::kSize; }
    bool GetStateData(void* buffer, uint32_t length) override;

    // Repairs the rows for the row count and refills the row lists.
    void RebuildRowLists();
    void OnRowChanged(UINT id);
    void OnRowCountChanged();
    void OnSeparate();
    void OnDefaults();

    toolbox::ToolBoxLayoutRecord record;

private:
    CComboBox rows_[toolbox::ToolBoxLayoutRecord::kMaxRows];
    CComboBox count_;
    CButton separate_;
};
