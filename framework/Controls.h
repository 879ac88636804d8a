/*
 * Gives the standard Windows controls, an image list and the system file dialog a C++ face. A
 * control method packs its arguments into one or two window messages and casts the reply, so state
 * such as selection, text and range stays in the control and needs a live window. Create names the
 * window class and adds WS_CHILD; the caller supplies the other styles. Controls that can be
 * owner-drawn derive from COwnerDrawCtl, whose virtuals a subclass overrides to paint and measure.
 * The image list and the file dialog differ: they keep a handle or buffers as members.
 */
#pragma once
// Control wrappers. They hold no data of their own: a wrapper can be built
// around any HWND, or bound to a template control with DDX_Control.
#include "framework/Dialog.h"
#include "framework/Wnd.h"

#include <commctrl.h>
#include <commdlg.h>

#include <vector>

// Owner-drawn controls get their drawing messages back from the parent.
class COwnerDrawCtl : public CWnd {
public:
    using CWnd::CWnd;
    // Does nothing by default, so an owner-drawn control paints no item content until a subclass
    // overrides this.
    virtual void DrawItem(LPDRAWITEMSTRUCT dis) { (void)dis; }
    // Leaving mis alone keeps the height it came with. DDX_Control relies on this: it fills in the
    // combo's current height before it calls.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT mis) { (void)mis; }
    // The sign gives the order: negative puts item 1 first, positive puts item 2 first. The
    // default 0 calls all items equal, so a sorted owner-drawn list without strings needs an
    // override.
    virtual int CompareItem(LPCOMPAREITEMSTRUCT cis) { (void)cis; return 0; }
    virtual void DeleteItem(LPDELETEITEMSTRUCT dis) { (void)dis; }
    bool OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
};

class CButton : public COwnerDrawCtl {
public:
    using COwnerDrawCtl::COwnerDrawCtl;
    bool Create(const char* text, DWORD style, const RECT& r, CWnd* parent, UINT id)
    {
        return CreateEx(0, "BUTTON", text, style | WS_CHILD, r, parent, id);
    }
    // 0 is unchecked, 1 checked and 2 the indeterminate state of a three-state box.
    int GetCheck() const { return int(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, WPARAM(check)); }
    // A set of bits, not a plain check value: a checked button that has the focus answers
    // BST_CHECKED | BST_FOCUS, 1 + 8 = 9. Mask it before comparing.
    UINT GetState() const { return UINT(SendMessage(BM_GETSTATE)); }
    // Changes the pressed look alone; the check mark stays as it was and no click is sent.
    void SetState(bool highlight) { SendMessage(BM_SETSTATE, highlight); }
    // The low byte holds more than the button type: BS_LEFTTEXT, BS_ICON and BS_BITMAP lie in it
    // too. An automatic check box with a bitmap gives 0x80 + 0x03 = 0x83, so mask with 0x0F to
    // compare types.
    UINT GetButtonStyle() const { return UINT(GetStyle() & 0xFF); }
    void SetButtonStyle(UINT style, bool redraw = true) { SendMessage(BM_SETSTYLE, style, redraw); }
    // Returns the image shown before, or null. The button does not delete either bitmap, so the
    // caller must keep the new one alive while it is shown and free it later.
    HBITMAP SetBitmap(HBITMAP b) { return HBITMAP(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, LPARAM(b))); }
    HICON SetIcon(HICON i) { return HICON(SendMessage(BM_SETIMAGE, IMAGE_ICON, LPARAM(i))); }
};

class CEdit : public CWnd {
public:
    using CWnd::CWnd;
    bool Create(DWORD style, const RECT& r, CWnd* parent, UINT id)
    {
        return CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", style | WS_CHILD, r, parent, id);
    }
    // SetSel(0, -1) selects all the text, and a start of -1 drops the selection. EM_SETSEL does
    // not scroll by itself, hence the second message that brings the caret into view.
    void SetSel(int start, int end, bool noScroll = false) { SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end)); if (!noScroll) SendMessage(EM_SCROLLCARET); }
    // Start is in the low word and end in the high word: a selection from 3 to 7 returns
    // 0x00070003. Positions above 65535 do not fit this form.
    DWORD GetSel() const { return DWORD(SendMessage(EM_GETSEL)); }
    // With no selection the text goes in at the caret. Unless undo is true, the user cannot take
    // the change back.
    void ReplaceSel(const char* text, bool undo = false) { SendMessage(EM_REPLACESEL, undo, reinterpret_cast<LPARAM>(text)); }
    // 0 means the largest size the control allows, not an empty field. The limit holds for typing
    // and pasting; text set by the program may be longer.
    void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, WPARAM(max)); }
    void SetReadOnly(bool ro = true) { SendMessage(EM_SETREADONLY, ro); }
    // An empty edit control still counts as one line.
    int GetLineCount() const { return int(SendMessage(EM_GETLINECOUNT)); }
    bool GetModify() const { return SendMessage(EM_GETMODIFY) != 0; }
    void SetModify(bool m = true) { SendMessage(EM_SETMODIFY, m); }
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    bool Undo() { return SendMessage(EM_UNDO) != 0; }
};

class CStatic : public COwnerDrawCtl {
public:
    using COwnerDrawCtl::COwnerDrawCtl;
    // The default id 0xFFFF is the usual one for labels nobody looks up. CDialog::OnHelpHitTest
    // skips it and answers with the dialog instead.
    bool Create(const char* text, DWORD style, const RECT& r, CWnd* parent, UINT id = 0xFFFF)
    {
        return CreateEx(0, "STATIC", text, style | WS_CHILD, r, parent, id);
    }
    HBITMAP SetBitmap(HBITMAP b) { return HBITMAP(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, LPARAM(b))); }
    HICON SetIcon(HICON i) { return HICON(SendMessage(STM_SETICON, WPARAM(i))); }
};

class CComboBox : public COwnerDrawCtl {
public:
    using COwnerDrawCtl::COwnerDrawCtl;
    // For a drop-down combo the height in r includes the opened list, so a rectangle as tall as
    // the closed field leaves the list no room.
    bool Create(DWORD style, const RECT& r, CWnd* parent, UINT id)
    {
        return CreateEx(0, "COMBOBOX", nullptr, style | WS_CHILD, r, parent, id);
    }
    int GetCount() const { return int(SendMessage(CB_GETCOUNT)); }
    // CB_ERR (-1) when nothing is selected, so test it before using it as an index.
    int GetCurSel() const { return int(SendMessage(CB_GETCURSEL)); }
    // -1 clears the selection and also returns CB_ERR, so that reply is no failure then. The
    // parent gets no CBN_SELCHANGE for a change made here.
    int SetCurSel(int i) { return int(SendMessage(CB_SETCURSEL, WPARAM(i))); }
    // Returns the index the item landed on. With CBS_SORT that need not be the end, so use this
    // value for SetItemData. Negative values are errors.
    int AddString(const char* s) { return int(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
    // Puts the item exactly at i, even in a sorted combo; -1 appends it.
    int InsertString(int i, const char* s) { return int(SendMessage(CB_INSERTSTRING, WPARAM(i), reinterpret_cast<LPARAM>(s))); }
    int DeleteString(UINT i) { return int(SendMessage(CB_DELETESTRING, i)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    // Matches the start of an item without regard to case. The search begins after start and wraps
    // round, so -1 begins at the first item.
    int FindString(int start, const char* s) const { return int(SendMessage(CB_FINDSTRING, WPARAM(start), reinterpret_cast<LPARAM>(s))); }
    int FindStringExact(int start, const char* s) const { return int(SendMessage(CB_FINDSTRINGEXACT, WPARAM(start), reinterpret_cast<LPARAM>(s))); }
    int SelectString(int start, const char* s) { return int(SendMessage(CB_SELECTSTRING, WPARAM(start), reinterpret_cast<LPARAM>(s))); }
    void GetLBText(int i, CString& out) const;
    int GetLBTextLen(int i) const { return int(SendMessage(CB_GETLBTEXTLEN, WPARAM(i))); }
    // Stored data of -1 looks the same as CB_ERR for a bad index.
    DWORD_PTR GetItemData(int i) const { return DWORD_PTR(SendMessage(CB_GETITEMDATA, WPARAM(i))); }
    int SetItemData(int i, DWORD_PTR d) { return int(SendMessage(CB_SETITEMDATA, WPARAM(i), LPARAM(d))); }
    // Index -1 means the selection field, 0 and up the list items.
    int GetItemHeight(int i) const { return int(SendMessage(CB_GETITEMHEIGHT, WPARAM(i))); }
    int SetItemHeight(int i, UINT h) { return int(SendMessage(CB_SETITEMHEIGHT, WPARAM(i), LPARAM(h))); }
    void ShowDropDown(bool show = true) { SendMessage(CB_SHOWDROPDOWN, show); }
    bool GetDroppedState() const { return SendMessage(CB_GETDROPPEDSTATE) != 0; }
    void LimitText(int n) { SendMessage(CB_LIMITTEXT, WPARAM(n)); }
};

class CListBox : public COwnerDrawCtl {
public:
    using COwnerDrawCtl::COwnerDrawCtl;
    bool Create(DWORD style, const RECT& r, CWnd* parent, UINT id)
    {
        return CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", nullptr, style | WS_CHILD, r, parent, id);
    }
    int GetCount() const { return int(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return int(SendMessage(LB_GETCURSEL)); }
    int SetCurSel(int i) { return int(SendMessage(LB_SETCURSEL, WPARAM(i))); }
    // Positive when selected, 0 when not, LB_ERR (-1) for a bad index: compare with > 0 rather
    // than testing for non-zero.
    int GetSel(int i) const { return int(SendMessage(LB_GETSEL, WPARAM(i))); }
    // For multiple-selection lists; SetCurSel serves the single kind. This message takes the flag
    // first and the index second, and an index of -1 applies to all items.
    int SetSel(int i, bool select = true) { return int(SendMessage(LB_SETSEL, select, LPARAM(i))); }
    int GetSelCount() const { return int(SendMessage(LB_GETSELCOUNT)); }
    int AddString(const char* s) { return int(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
    int InsertString(int i, const char* s) { return int(SendMessage(LB_INSERTSTRING, WPARAM(i), reinterpret_cast<LPARAM>(s))); }
    int DeleteString(UINT i) { return int(SendMessage(LB_DELETESTRING, i)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    void GetText(int i, CString& out) const;
    int GetTextLen(int i) const { return int(SendMessage(LB_GETTEXTLEN, WPARAM(i))); }
    DWORD_PTR GetItemData(int i) const { return DWORD_PTR(SendMessage(LB_GETITEMDATA, WPARAM(i))); }
    int SetItemData(int i, DWORD_PTR d) { return int(SendMessage(LB_SETITEMDATA, WPARAM(i), LPARAM(d))); }
    int GetTopIndex() const { return int(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int i) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(i))); }
    int GetItemRect(int i, RECT* r) const { return int(SendMessage(LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(r))); }
    // Unless the list has LBS_OWNERDRAWVARIABLE, i must be 0 and the height applies to all items.
    int SetItemHeight(int i, UINT h) { return int(SendMessage(LB_SETITEMHEIGHT, WPARAM(i), LPARAM(h))); }
    int FindStringExact(int start, const char* s) const { return int(SendMessage(LB_FINDSTRINGEXACT, WPARAM(start), reinterpret_cast<LPARAM>(s))); }
};

class CTabCtrl : public CWnd {
public:
    using CWnd::CWnd;
    bool Create(DWORD style, const RECT& r, CWnd* parent, UINT id)
    {
        return CreateEx(0, WC_TABCONTROLA, nullptr, style | WS_CHILD, r, parent, id);
    }
    int GetItemCount() const { return int(SendMessage(TCM_GETITEMCOUNT)); }
    int GetCurSel() const { return int(SendMessage(TCM_GETCURSEL)); }
    int SetCurSel(int i) { return int(SendMessage(TCM_SETCURSEL, WPARAM(i))); }
    // The caller sets item->mask to choose the fields. To read text it must also supply pszText
    // and cchTextMax.
    bool GetItem(int i, TCITEMA* item) const { return SendMessage(TCM_GETITEMA, WPARAM(i), reinterpret_cast<LPARAM>(item)) != 0; }
    bool SetItem(int i, TCITEMA* item) { return SendMessage(TCM_SETITEMA, WPARAM(i), reinterpret_cast<LPARAM>(item)) != 0; }
    int InsertItem(int i, const char* text, int image = -1);
    bool DeleteItem(int i) { return SendMessage(TCM_DELETEITEM, WPARAM(i)) != 0; }
    bool DeleteAllItems() { return SendMessage(TCM_DELETEALLITEMS) != 0; }
    bool GetItemRect(int i, RECT* r) const { return SendMessage(TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(r)) != 0; }
    // With larger false, a tab window rectangle shrinks to the area left for the page; with true,
    // a page rectangle grows to the window size it needs.
    void AdjustRect(bool larger, RECT* r) { SendMessage(TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(r)); }
    // Returns the list used before. The tab control does not destroy its image list, so the owner
    // must keep it alive.
    HIMAGELIST SetImageList(HIMAGELIST list) { return HIMAGELIST(SendMessage(TCM_SETIMAGELIST, 0, LPARAM(list))); }
    int HitTest(TCHITTESTINFO* info) const { return int(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
};

// A slider the program usually paints itself.
class CSliderCtrl : public CWnd {
public:
    using CWnd::CWnd;
    bool Create(DWORD style, const RECT& r, CWnd* parent, UINT id)
    {
        return CreateEx(0, TRACKBAR_CLASSA, nullptr, style | WS_CHILD, r, parent, id);
    }
    int GetPos() const { return int(SendMessage(TBM_GETPOS)); }
    void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, LPARAM(pos)); }
    // Sends the two ends separately because the combined TBM_SETRANGE message has only 16 bits for
    // each. The first does not repaint, so one redraw at most follows.
    void SetRange(int lo, int hi, bool redraw = false) { SendMessage(TBM_SETRANGEMIN, FALSE, lo); SendMessage(TBM_SETRANGEMAX, redraw, hi); }
    int GetRangeMin() const { return int(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return int(SendMessage(TBM_GETRANGEMAX)); }
    void SetTicFreq(int f) { SendMessage(TBM_SETTICFREQ, WPARAM(f)); }
    int SetPageSize(int n) { return int(SendMessage(TBM_SETPAGESIZE, 0, n)); }
    int SetLineSize(int n) { return int(SendMessage(TBM_SETLINESIZE, 0, n)); }
};

class CSpinButtonCtrl : public CWnd {
public:
    using CWnd::CWnd;
    bool Create(DWORD style, const RECT& r, CWnd* parent, UINT id)
    {
        return CreateEx(0, UPDOWN_CLASSA, nullptr, style | WS_CHILD, r, parent, id);
    }
    // The position is a signed 16-bit number in the low word. The cast through short keeps the
    // sign: 0xFFFB reads as -5, not 65531.
    int GetPos() const { return int(short(LOWORD(SendMessage(UDM_GETPOS)))); }
    // Goes out in 16 bits, so pos must lie between -32768 and 32767.
    int SetPos(int pos) { return int(SendMessage(UDM_SETPOS, 0, MAKELPARAM(short(pos), 0))); }
    // lo may be greater than hi; the up arrow then lowers the value.
    void SetRange(int lo, int hi) { SendMessage(UDM_SETRANGE32, WPARAM(lo), LPARAM(hi)); }
    void GetRange(int& lo, int& hi) const { SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi)); }
    CWnd* SetBuddy(CWnd* buddy) { return FromHandle(HWND(SendMessage(UDM_SETBUDDY, WPARAM(buddy ? buddy->m_hWnd : nullptr)))); }
    CWnd* GetBuddy() const { return FromHandle(HWND(SendMessage(UDM_GETBUDDY))); }
};

// Owns its handle. Copying is deleted because two objects would otherwise destroy the same list.
class CImageList {
public:
    CImageList() = default;
    ~CImageList() { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    void Create(int cx, int cy, UINT flags, int initial, int grow);
    void Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    bool DeleteImageList();
    // Returns the index of the first new image, or -1 on failure. The list copies the pixels, so
    // the caller still owns both bitmaps.
    int Add(HBITMAP bmp, HBITMAP mask) { return ImageList_Add(m_hImageList, bmp, mask); }
    int Add(HBITMAP bmp, COLORREF mask) { return ImageList_AddMasked(m_hImageList, bmp, mask); }
    // Index -1 makes ImageList_ReplaceIcon append instead of replacing; the icon is copied and
    // stays the caller's.
    int Add(HICON icon) { return ImageList_ReplaceIcon(m_hImageList, -1, icon); }
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    bool Draw(CDC* dc, int image, POINT p, UINT style) { return ImageList_Draw(m_hImageList, image, dc->m_hDC, p.x, p.y, style) != FALSE; }
    // Lends the handle without giving it up: it goes bad once this object destroys the list.
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST m_hImageList = nullptr;
};

class CFileDialog : public CDialog {
public:
    CFileDialog(bool openDialog, const char* defExt = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);
    // The system dialog; a template in m_ofn hooks a child dialog that this object attaches to.
    INT_PTR DoModal() override;
    CString GetPathName() const { return CString(m_szFileName); }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFolderPath() const;
    virtual void OnInitDone() {}
    virtual void OnFileNameChange() {}
    virtual void OnFolderChange() {}
    virtual void OnTypeChange() {}
    virtual bool OnFileNameOK() { return false; }
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

    OPENFILENAMEA m_ofn{};
    bool m_bOpenFileDialog;
    // 260 * 8 = 2080 characters with the closing null, more than one path needs, which leaves room
    // for a multiple selection.
    char m_szFileName[MAX_PATH * 8] = "";
    char m_szFileTitle[MAX_PATH] = "";

private:
    std::string m_filter;
    static UINT_PTR CALLBACK HookProc(HWND, UINT, WPARAM, LPARAM);
};
