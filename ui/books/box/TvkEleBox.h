#pragma once
// The book box: an icon-only tab strip over five pages (layers, channels,
// saved selections, undo book, recorders), one shown at a time. It hands
// the active document to its pages and gives the shown page idle passes.
#include "ui/books/box/CEleTabCtrl.h"
#include "ui/books/channels/TvkEleChannel.h"
#include "ui/books/layers/TvkEleLayer.h"
#include "ui/books/recorder/TvkEleMacro.h"
#include "ui/books/selections/TvkEleSelect.h"
#include "ui/books/undo/TvkEleUndo.h"
#include "ui/controls/PaletteDialog.h"

class DocImage;

class TvkEleBox : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkEleBox, CPaletteDialog);

public:
    static constexpr UINT kTemplateId = 133;
    static constexpr UINT kTabId = 1088;
    static constexpr int kPageCount = 5;
    static constexpr UINT kFirstTabBitmap = 560;
    enum Page { LayerPage = 0, ChannelPage, SelectionPage, UndoPage, RecorderPage };

    TvkEleBox() : CPaletteDialog(kTemplateId) {}
    ~TvkEleBox() override;

    // The box in parent, then its five pages as children of the tab strip;
    // false at the first failure.
    bool Create(CWnd* parent) override;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnSize(UINT type, int cx, int cy);
    void OnSelchangeTab(NMHDR* nm, LRESULT* result);
    // Shows the page of a tab as if the user chose it.
    void ShowTab(int tab);
    void SetDocument(DocImage* image);
    // The shown page's idle pass within the budget (ms); its result.
    bool IdleUpdate(int budgetMs);
    bool OnToolTipText(NMHDR* nm, LRESULT* result);

    CPaletteDialog* PageAt(int index);
    // The tab pictures, shared by every box; made by the first one.
    static CImageList& TabImages();

    CEleTabCtrl tabCtrl;
    TvkEleLayer layerPage;
    TvkEleChannel channelPage;
    TvkEleSelect selectPage;
    TvkEleUndo undoPage;
    TvkEleMacro macroPage;

    // Tests: the page of this index fails to be made.
    int failPageForTest = -1;
};
