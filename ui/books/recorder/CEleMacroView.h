#pragma once
// The recorder book's list window: it shows the book model's rows, 37
// pixels each, carries the per-row controls of the current row and hands
// clicks, drags and the page's commands to the model. It is the program's
// recording target while it exists.
#include <string>

#include "framework/Controls.h"
#include "ui/books/layers/LayerEditBoxes.h"
#include "ui/books/recorder/RecorderBook.h"
#include "ui/controls/CmdButtons.h"

class TvkEleMacro;

class CEleMacroView : public CStatic, public RecorderBookView {
    FW_MESSAGE_MAP(CEleMacroView, CStatic);

public:
    static constexpr UINT kControlId = 1849;
    static constexpr UINT kNameBoxId = 506;
    static constexpr UINT_PTR kScrollTimer = 1;
    static constexpr UINT kScrollPeriod = 150;
    // Per-row controls: the recorder row's and the track row's.
    enum ButtonId : UINT {
        Expand = 507, Key = 508, Menu = 509, StopRec = 510, RecordRec = 511, PlayRec = 512,
        Reset = 514, Message = 515, MessageOn = 516, StopTrack = 517, RecordTrack = 518, PlayTrack = 519,
    };
    static constexpr int kButtonCount = 12;

    CEleMacroView();
    ~CEleMacroView() override;

    // Child windows, then the recorder store; registers the recording target.
    bool CreateControls();
    // The folder the macro file dialogs open in, ending with a separator.
    const std::string& folder() const { return folder_; }
    void setFolder(const std::string& f) { folder_ = f; }
    static std::string programFolder();

    // RecorderBookView.
    void refresh() override;
    void focusMainWindow() override;

    void UpdateControls();
    void EnsureVisible() { book.EnsureVisible(); }
    void ScrollToRow(int row);
    int ClientHeight() const;

    // Painting (MacroViewPaint.cpp).
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void DrawRow(CDC* dc, RecorderItem item, int top, int width);

    // Mouse (MacroViewMouse.cpp).
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnRButtonUp(UINT flags, CPoint pt);
    void OnTimer(UINT_PTR id);
    void ShowDropMarker(const RecorderBook::Boundary& b);

    // Controls (MacroViewControls.cpp).
    bool OnCommand(WPARAM wp, LPARAM lp) override;
    void OnButton(UINT id);
    void OnNameChange();
    void EditKey();
    void EditMessage();
    void ResetTrack();

    // The store (RecorderStorePage.cpp).
    void LoadStore();
    // False when the store could not be written; says so once.
    bool SaveStore();
    void OnDestroy();

    RecorderBook book;
    CLayerNameBox nameBox;
    CCmdButton buttons[kButtonCount];
    CStatic dropMarker;
    TvkEleMacro* page = nullptr;
    // Set while the controls are filled, so their notifications change nothing.
    bool loadingControls = false;
    // The folder holding "Env\Recorder.dat" and "Recorder.ini", with its
    // separator; empty (no store read or written) until the program names it.
    static std::string& storeFolder();
    bool storeSaved = false;

private:
    CCmdButton* button(UINT id);
    std::string folder_;
};
