/*
 * Edits a layout record through one combo box per row, a row-count list and a check box. The
 * record is the only state that counts: handlers write a choice into it, and the row lists are
 * then refilled from it. A stored record has to be set before the dialog opens, because
 * initialisation copies it into the controls.
 */
#include "ui/palettes/CToolBoxCustom.h"

FW_MESSAGES(CToolBoxCustom)
{
    return {
        fw::control_range(CBN_SELCHANGE, RowList1, RowList1 + 4, &CToolBoxCustom::OnRowChanged),
        fw::control(CBN_SELCHANGE, RowCountList, &CToolBoxCustom::OnRowCountChanged),
        fw::command(SeparateCheck, &CToolBoxCustom::OnSeparate),
        fw::command(DefaultsButton, &CToolBoxCustom::OnDefaults),
    };
}

bool CToolBoxCustom::SetStateData(const void* data, uint32_t length)
{
    return toolbox::ToolBoxLayoutRecord::decode(static_cast<const uint8_t*>(data), length, record);
}

bool CToolBoxCustom::GetStateData(void* buffer, uint32_t length)
{
    if (!buffer || length != toolbox::ToolBoxLayoutRecord::kSize)
        return false;
    record.encode(static_cast<uint8_t*>(buffer));
    return true;
}

bool CToolBoxCustom::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    for (int i = 0; i < toolbox::ToolBoxLayoutRecord::kMaxRows; ++i)
        rows_[i].SubclassDlgItem(RowList1 + UINT(i), this);
    count_.SubclassDlgItem(RowCountList, this);
    separate_.SubclassDlgItem(SeparateCheck, this);
    for (const char* text : {"3段", "4段", "5段"})
        count_.AddString(text);
    // The code doubles as the index into the three entries above, so a value outside 0 to 2 falls
    // back to the first.
    if (record.rowCount < 0 || record.rowCount > 2)
        record.rowCount = 0;
    count_.SetCurSel(record.rowCount);
    RebuildRowLists();
    separate_.SetCheck(record.separateBook ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void CToolBoxCustom::RebuildRowLists()
{
    toolbox::rebuildRows(record);
    const int n = toolbox::rowsOfCode(record.rowCount);
    // Boxes chosen by earlier rows are left out of later lists. With rows 1, 0, 2 the first list
    // offers all three boxes, the second 0 and 2, the third only 2.
    bool taken[toolbox::ToolBoxLayoutRecord::kMaxRows] = {};
    for (int i = 0; i < toolbox::ToolBoxLayoutRecord::kMaxRows; ++i) {
        CComboBox& list = rows_[i];
        if (!list.m_hWnd)
            continue;
        list.ResetContent();
        if (i >= n) {
            list.EnableWindow(false);
            continue;
        }
        list.EnableWindow(true);
        for (int box = 0; box < n; ++box) {
            if (taken[box])
                continue;
            const int at = list.AddString(toolbox::layoutBoxName(record.rowCount, box));
            // Skipped boxes shift the list positions, so the box number travels as item data and
            // OnRowChanged reads it back.
            list.SetItemData(at, DWORD_PTR(box));
            if (box == record.row[i])
                list.SetCurSel(at);
        }
        // Indexing by the row's value relies on rebuildRows having left it within the box range.
        taken[record.row[i]] = true;
    }
}

void CToolBoxCustom::OnRowChanged(UINT id)
{
    const int i = int(id) - int(RowList1);
    if (i < 0 || i >= toolbox::ToolBoxLayoutRecord::kMaxRows)
        return;
    const int sel = rows_[i].GetCurSel();
    if (sel < 0)
        return;
    record.row[i] = int32_t(rows_[i].GetItemData(sel));
    RebuildRowLists();
}

void CToolBoxCustom::OnRowCountChanged()
{
    const int sel = count_.GetCurSel();
    if (sel < 0 || sel > 2)
        return;
    record.rowCount = sel;
    RebuildRowLists();
}

void CToolBoxCustom::OnSeparate()
{
    record.separateBook = separate_.GetCheck() == BST_CHECKED ? 1 : 0;
}

void CToolBoxCustom::OnDefaults()
{
    record = toolbox::ToolBoxLayoutRecord{};
    // Setting a selection from code sends no CBN_SELCHANGE, so the row lists must be rebuilt
    // explicitly.
    count_.SetCurSel(0);
    RebuildRowLists();
    separate_.SetCheck(BST_UNCHECKED);
}
