#pragma once
// Scaling by a new size, in percent or pixels, with linked axes; the
// reference size is drawn in a frame. Its block is the 12-byte size record.
#include "document/dialogs/ScaleDialogEdits.h"
#include "document/dialogs/ViewDialogStates.h"
#include "app/shell/dialogs/CStateDlg.h"

class CArrangeZoonDlg : public CStateDlg<ArrangeZoonState> {
    FW_MESSAGE_MAP(CArrangeZoonDlg, CStateDlg<ArrangeZoonState>);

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

    explicit CArrangeZoonDlg(CWnd* parent = nullptr) : CStateDlg(kTemplate, parent) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnPaint();
    void OnWidthPercent() { Typed(true, true); }
    void OnHeightPercent() { Typed(false, true); }
    void OnWidthPixels() { Typed(true, false); }
    void OnHeightPixels() { Typed(false, false); }
    void OnLink();

    float widthPercent = 0.0f;
    float heightPercent = 0.0f;
    int widthPixels = 0;
    int heightPixels = 0;
    bool updating = false;

private:
    // An edit of the axis changed: its percent or its pixels.
    void Typed(bool width, bool percent);
    void Apply(const scaleedits::Update& u);
};
