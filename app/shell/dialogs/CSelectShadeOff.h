#pragma once
// The feather radius (1..100 pixels). Its block is the radius.
#include "document/dialogs/ViewDialogStates.h"
#include "ui/controls/dialogs/CTarvDialog.h"

class CSelectShadeOff : public CTarvDialog {
public:
    static constexpr UINT kTemplate = 153;
    enum : UINT { kRadius = 1430 };

    explicit CSelectShadeOff(CWnd* parent = nullptr) : CTarvDialog(kTemplate, parent) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool SetStateData(const void* data, uint32_t length) override;
    uint32_t GetStateSize() override;
    bool GetStateData(void* buffer, uint32_t length) override;

    SelectAmountState state = SelectAmountState::feather();
};
