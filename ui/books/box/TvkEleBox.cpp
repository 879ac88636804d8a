/*
 * Builds the tab strip and its five pages, lays them out, and routes tab choices, the document,
 * idle passes and tooltip requests between them. Create makes the box, whose dialog setup fills
 * the strip, and then the pages as children of that strip. The tab index ties it together: it
 * selects the picture, the page from PageAt and the target of an idle pass. The handlers test for
 * missing windows.
 */
#include "ui/books/box/TvkEleBox.h"

#include <commctrl.h>

#include "document/AppHooks.h"
#include "framework/Globals.h"
#include "ui/controls/PaletteHandlers.h"

FW_MESSAGES(TvkEleBox)
{
    return {
        fw::on<WM_SIZE>(&TvkEleBox::OnSize),
        fw::notify(TCN_SELCHANGE, kTabId, &TvkEleBox::OnSelchangeTab),
        fw::tooltip(&TvkEleBox::OnToolTipText),
    };
}

TvkEleBox::~TvkEleBox()
{
    // The pages go in reverse order, before the box's own window.
    CPaletteDialog* pages[] = {&macroPage, &undoPage, &selectPage, &channelPage, &layerPage};
    for (CPaletteDialog* p : pages)
        if (p->m_hWnd)
            p->DestroyWindow();
}

CImageList& TvkEleBox::TabImages()
{
    static CImageList images;
    if (!images.m_hImageList) {
        images.Create(14, 13, ILC_COLOR8, kPageCount, 1);
        for (int i = 0; i < kPageCount; ++i) {
            HBITMAP bmp = HBITMAP(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kFirstTabBitmap + UINT(i)),
                                               IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
            if (!bmp)
                continue;
            // The image list keeps its own copy of the picture, so the loaded bitmap is deleted in
            // the same pass.
            images.Add(bmp, RGB(128, 128, 128));
            ::DeleteObject(bmp);
        }
    }
    return images;
}

CPaletteDialog* TvkEleBox::PageAt(int index)
{
    switch (index) {
    case LayerPage: return &layerPage;
    case ChannelPage: return &channelPage;
    case SelectionPage: return &selectPage;
    case UndoPage: return &undoPage;
    case RecorderPage: return &macroPage;
    default: return nullptr;
    }
}

bool TvkEleBox::Create(CWnd* parent)
{
    if (!CPaletteDialog::Create(parent))
        return false;
    if (HFONT font = CPaletteDialog::PaletteFont())
        SetFont(font, false);
    ModifyStyle(0, WS_CLIPCHILDREN);
    for (int i = 0; i < kPageCount; ++i) {
        // Pages made before a failure keep their windows; the destructor destroys them.
        if (i == failPageForTest)
            return false;
        if (!PageAt(i)->Create(&tabCtrl))
            return false;
    }
    // SetDocument does not call the channel list itself; the layer list passes the document on
    // through this pointer.
    layerPage.list.channels = &channelPage.list;
    CRect r;
    GetClientRect(&r);
    // The pages did not exist when the box was first sized, so the layout is run once more by
    // hand.
    OnSize(SIZE_RESTORED, r.Width(), r.Height());
    return true;
}

void TvkEleBox::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, int(kTabId), tabCtrl);
}

bool TvkEleBox::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    if (!tabCtrl.m_hWnd)
        return true;
    tabCtrl.SetImageList(TabImages());
    tabCtrl.SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(24, 16));
    tabCtrl.SendMessage(TCM_SETPADDING, 0, MAKELPARAM(4, 3));
    if (HFONT font = CPaletteDialog::PaletteFont())
        tabCtrl.SetFont(font, false);
    // The tab index doubles as the image index, so the picture order must follow the Page values.
    for (int i = 0; i < kPageCount; ++i)
        tabCtrl.InsertItem(i, "", i);
    tabCtrl.ModifyStyle(0, WS_CLIPCHILDREN);
    tabCtrl.EnableToolTips(true);
    EnableToolTips(true);
    return true;
}

void TvkEleBox::OnSize(UINT, int cx, int cy)
{
    Default();
    (void)cy;
    CRect client;
    GetClientRect(&client);
    // The strip overhangs the box by 2 pixels at the left, right and bottom. In a 272 x 300 box it
    // spans -2 to 274 across and 0 to 302 down.
    if (tabCtrl.m_hWnd)
        tabCtrl.MoveWindow(-2, 0, cx + 4, client.Height() + 2);
    for (int i = 0; i < kPageCount; ++i) {
        CPaletteDialog* p = PageAt(i);
        // Coordinates are the strip's: x 2 cancels its -2 offset, so the page starts at the box's
        // left edge. With a client height of 300 the page is 279 high and ends at the box's
        // bottom.
        if (p->m_hWnd)
            p->MoveWindow(2, 21, cx, client.Height() - 21);
    }
}

void TvkEleBox::ShowTab(int tab)
{
    if (!tabCtrl.m_hWnd)
        return;
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the handler is called directly to switch the pages.
    tabCtrl.SetCurSel(tab);
    LRESULT r = 0;
    OnSelchangeTab(nullptr, &r);
}

void TvkEleBox::OnSelchangeTab(NMHDR*, LRESULT* result)
{
    const int tab = tabCtrl.GetCurSel();
    // Coming back from the channel page, the edit target may still be a channel. Selecting the
    // list's current layer again and then channel 0 makes the layer the target.
    if (tab == LayerPage && layerPage.list.document) {
        layerPage.list.SelectIndex(layerPage.list.selected);
        channelPage.list.SelectChannel(0);
    } else if (tab == UndoPage) {
        undoPage.OnShow();
    }
    for (int i = 0; i < kPageCount; ++i) {
        CPaletteDialog* p = PageAt(i);
        if (p->m_hWnd)
            p->ShowWindow(i == tab ? SW_SHOW : SW_HIDE);
    }
    if (MainFrameHook* frame = appHooks().mainFrame)
        frame->activateMainWindow();
    if (result)
        *result = 0;
}

void TvkEleBox::SetDocument(DocImage* image)
{
    layerPage.list.SetDocImage(image);
    selectPage.list.SetDocument(image);
    undoPage.SetDocument(image);
}

bool TvkEleBox::IdleUpdate(int budgetMs)
{
    // Without a strip the layer page gets the pass. The recorder page, or no selected tab, falls
    // to the default and reports no work.
    const int tab = tabCtrl.m_hWnd ? tabCtrl.GetCurSel() : 0;
    switch (tab) {
    case LayerPage: return layerPage.list.IdleRefresh(budgetMs);
    case ChannelPage: return channelPage.list.IdleUpdate(budgetMs);
    case SelectionPage: return selectPage.list.IdleUpdate(budgetMs);
    case UndoPage: return undoPage.list.IdleUpdate(budgetMs);
    default: return false;
    }
}

bool TvkEleBox::OnToolTipText(NMHDR* nm, LRESULT* result)
{
    if (!nm || nm->code != TTN_NEEDTEXTA)
        return false;
    auto* tt = reinterpret_cast<TOOLTIPTEXTA*>(nm);
    // Without TTF_IDISHWND, idFrom is a tab index and not a window handle, so it must not reach
    // the handle lookup below.
    if (!(tt->uFlags & TTF_IDISHWND))
        return tabCtrl.OnToolTipText(nm, result);
    // The tab strip names its tabs itself, not as one control.
    if (::GetDlgCtrlID(reinterpret_cast<HWND>(nm->idFrom)) == int(kTabId))
        return false;
    return showStringTableTip(nm, result);
}
