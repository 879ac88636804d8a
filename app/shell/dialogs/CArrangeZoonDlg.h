#pragma once
// Scaling by a new size, in percent or pixels, with linked axes; the
// reference size is drawn in a frame. Its block is the 12-byte size record.
#include "document/dialogs/ScaleDialogEdits.h"
#include "document/dialogs/ViewDialogStates.h"
#include "ui/controls/dialogs/CTarvDialog.h"

class CArrangeZoonDlg : public CTarvDialog {
    FW_MESSAGE_MAP(CArrangeZoonDlg, CTarvDialog);

public:
    static constexpr UINT kTemplate = 152;
    enum : UINT {
        kWidthPercent = 1410,
        kHeightPercent = 1411,
        kWidthPixels = 1412,
        kHeightPixels = 1413,
        kFrame = 1419,
        kLink = 1420,
    };

    explicit CArrangeZoonDlg(CWnd* parent = nullptr) : CTarvDialog(kTemplate, parent) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnPaint();
    void OnWidthPercent() { PercentTyped(true); }
    void OnHeightPercent() { PercentTyped(false); }
    void OnWidthPixels() { PixelsTyped(true); }
    void OnHeightPixels() { PixelsTyped(false); }
    void OnLink();
    bool SetStateData(const void* data, uint32_t length) override;
    uint32_t GetStateSize() override;
    bool GetStateData(void* buffer, uint32_t length) override;

    float widthPercent = 0.0f;
    float heightPercent = 0.0f;
    int widthPixels = 0;
    int heightPixels = 0;
    bool updating = false;
    // The reference size before the dialog runs, the new size after OK.
    ArrangeZoonState state;

private:
    void PercentTyped(bool width);
    void PixelsTyped(bool width);
    void Apply(const scaleedits::Update& u);
};
