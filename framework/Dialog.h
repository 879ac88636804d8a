#pragma once
// Dialogs on the system dialog manager, with their own modal loop, and
// dialog data exchange.
#include "framework/Wnd.h"

#include <vector>

class CDataExchange;

class CDialog : public CWnd {
    FW_MESSAGE_MAP(CDialog, CWnd);

public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}
    ~CDialog() override;

    // Runs modally: IDOK, IDCANCEL or the EndDialog value; -1 when it could not be created.
    virtual INT_PTR DoModal();
    // Creates the dialog modeless (a child page when the template says so).
    virtual bool Create(UINT templateId, CWnd* parent = nullptr);
    bool CreateIndirect(const void* dialogTemplate, CWnd* parent);
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);
    bool PreTranslateMessage(MSG* msg) override;
    bool OnWndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
    bool OnCmdMsg(UINT id, int code, void* extra) override;
    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* ctl) { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, WPARAM(ctl->m_hWnd), 1); }
    void SetDefID(UINT id) { ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0); }
    DWORD GetDefID() const { return DWORD(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
    bool IsModal() const { return m_bModal; }
    // WM_HELPHITTEST: 0x10000 + control id, or 0x20000 + template id.
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);
    // WM_HELP: WinHelp with 0x20000 + the help or template id.
    LRESULT OnHelp(WPARAM wp, LPARAM lp);
    // Centres a popup that its initialisation left where `before` was.
    void CenterUnplaced(const CRect& before);

    UINT m_nIDTemplate = 0;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    HWND CreateFromTemplate(const void* tmpl, HWND parent);
    bool m_bModal = false;
    bool m_bEnded = false;
    INT_PTR m_nModalResult = -1;
};

class CDataExchange {
public:
    CDataExchange(CWnd* dlg, bool saveAndValidate) : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Puts the focus back on the failing control and stops the exchange.
    [[noreturn]] void Fail();

    CWnd* m_pDlgWnd;
    bool m_bSaveAndValidate;
    int m_idLastControl = 0;
    bool m_bEditLastControl = false;
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, short& value);
void DDX_Text(CDataExchange* dx, int id, BYTE& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_Scroll(CDataExchange* dx, int id, int& value);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue);
void DDV_MinMaxShort(CDataExchange* dx, short value, short minValue, short maxValue);
void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE minValue, BYTE maxValue);
void DDV_MinMaxFloat(CDataExchange* dx, float value, float minValue, float maxValue);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int count);

namespace fw {
// Parses an integer as the exchange does (optional sign, digits, surrounding blanks).
bool ParseInt(const char* text, long long& out);
bool ParseReal(const char* text, double& out);
} // namespace fw
