#pragma once
// A book page of the book box whose body is a row list: its menu button,
// the list and the list's scroll bar, and the steps a macro replays on it.
// The channel and selection pages stand on it.
#include <memory>

#include "framework/Controls.h"
#include "ui/books/box/CBookRowList.h"
#include "ui/controls/CMenuButton.h"
#include "ui/controls/PaletteDialog.h"

class TvkPinsel;

namespace tv::books {
class BookReplayTarget;
class BookReplayRegistration;
}

class CBookListPage : public CPaletteDialog {
    FW_MESSAGE_MAP(CBookListPage, CPaletteDialog);

public:
    // What tells the pages apart: the template and control ids, the menu
    // button's width, the replay kind with the steps it replays, and the
    // title of the message a refused step shows.
    struct Frame {
        UINT templateId, menuButtonId, scrollBarId;
        int menuButtonWidth;
        int replayKind, firstStep, lastStep;
        const char* stopTitle;
    };

    // `rows` is the page's list; it is only used from OnInitDialog on.
    CBookListPage(const Frame& frame, CBookRowList& rows);
    ~CBookListPage() override;
    bool OnInitDialog() override;
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    // The scroll bar after the rows or the first row changed.
    void UpdateScroll();
    // One of the page's steps: 1 done, 2 not possible (0 cancelled where a step asks).
    virtual int RunStep(int step) = 0;

    CScrollBar scrollBar;
    CMenuButton menuButton;

protected:
    // The list subclassed: the page ties it to itself.
    virtual void ListAttached() = 0;
    // The engine, when the list shows a document and its pixels are free.
    TvkPinsel* FreeEngine() const;

private:
    Frame frame_;
    CBookRowList& rows_;
    std::unique_ptr<tv::books::BookReplayTarget> replay_;
    std::unique_ptr<tv::books::BookReplayRegistration> replayRegistration_;
};
