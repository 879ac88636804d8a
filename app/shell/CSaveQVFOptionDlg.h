#pragma once
// The native format's save page: which of the four native variants the
// file is written in.
#include "document/imageio/QVFxIO.h"
#include "app/shell/QVFileSubDialog.h"
#include "framework/Controls.h"

class CSaveQVFOptionDlg : public QVFileSubDialog {
public:
    static constexpr UINT kTemplate = 613;
    static constexpr int kKindList = 1965;
    static constexpr int kKinds = 4;

    CSaveQVFOptionDlg() : QVFileSubDialog(kTemplate) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool initData() override;
    // A kind of -1 shows the list disabled.
    bool setData(iIMGIO::DLGINFO* record, int value) override;
    // The list's selection (-1 for none) into the record's kind.
    bool getData() override;

    CComboBox kindList;

private:
    QVFxIO::SaveInfo* saveRecord() const { return static_cast<QVFxIO::SaveInfo*>(record_); }
    void showKind();
};
