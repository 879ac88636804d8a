#pragma once
// The recorder book without its window: the program's recorders, the
// selection, the clipboard, the editing and drag rules, the recording target
// and the player. Every index it takes from a click, a drag or a file is
// checked against the book before use. While a recorder plays, nothing may
// change the book's shape, so every edit answers false then.
#include <cstdint>
#include <memory>
#include <string>

#include "ui/books/macro/MacroFile.h"
#include "ui/books/macro/MacroRecorder.h"
#include "ui/books/macro/MacroRecording.h"
#include "ui/books/macro/MacroTrack.h"

// What the list window does when the model changes.
class RecorderBookView {
public:
    virtual ~RecorderBookView() = default;
    // Scroll bar, per-row controls and the list redrawn.
    virtual void refresh() {}
    // The keyboard focus back to the main window.
    virtual void focusMainWindow() {}
};

// A row of the list: a recorder's own row has track −1.
struct RecorderItem {
    int recorder = -1;
    int track = -1;
    bool operator==(const RecorderItem&) const = default;
};

class RecorderBook : public MacroStepSink {
public:
    static constexpr int kRowHeight = 37;
    static constexpr int kBoxColumn = 20;   // x up to this hits the boxes
    static constexpr int kFirstMenuCommand = 34955;
    static constexpr int kMenuCommands = 20;

    enum class Part { None = -1, Body = 0, LowerBox = 1, UpperBox = 2 };
    struct Hit {
        RecorderItem item;
        Part part = Part::None;
    };

    enum class BoundaryKind { None, Row, End };
    struct Boundary {
        BoundaryKind kind = BoundaryKind::None;
        RecorderItem item;   // the row the boundary lies above
    };

    struct ControlStates {
        bool recorderGroup = false;   // 506 to 512 shown
        bool trackGroup = false;      // 514 to 519 shown
        int recordImage = 594;
        bool recordEnabled = true, recordPressed = false;
        bool stopEnabled = false;
        bool playEnabled = true, playPressed = false;
        bool trackEditEnabled = true;   // 514, 515, 516
    };

    // The page's menu, 34900 to 34910.
    struct MenuStates {
        bool newRecorder = true, cut = false, copy = false, paste = false, remove = false,
             duplicate = false, load = true, save = true, replace = true, reset = true;
    };

    RecorderBook() = default;
    ~RecorderBook() override;
    RecorderBook(const RecorderBook&) = delete;
    RecorderBook& operator=(const RecorderBook&) = delete;

    void setView(RecorderBookView* view) { view_ = view; }

    const MacroList& recorders() const { return recorders_; }
    int recorderCount() const { return static_cast<int>(recorders_.size()); }
    CMacro* recorder(int index) const
    {
        return validRecorder(index) ? recorders_[static_cast<size_t>(index)].get() : nullptr;
    }
    CMacroCmd* track(RecorderItem item) const
    {
        CMacro* r = recorder(item.recorder);
        if (!r || item.track < 0 || item.track >= static_cast<int>(r->tracks.size()))
            return nullptr;
        return r->tracks[static_cast<size_t>(item.track)].get();
    }
    // The recorder or track as the book may change it: null while it plays.
    CMacro* changeableRecorder(int index) const { return playing_ ? nullptr : recorder(index); }
    CMacroCmd* changeableTrack(RecorderItem item) const { return playing_ ? nullptr : track(item); }
    bool exists(RecorderItem item) const
    {
        return item.track == -1 ? validRecorder(item.recorder) : track(item) != nullptr;
    }

    // Rows.
    int rowCount() const;
    int rowOf(RecorderItem item) const;   // −1 for a missing or hidden pair
    bool itemOfRow(int row, RecorderItem& out) const;
    int firstVisibleRow() const;
    int visibleRow(RecorderItem item) const;   // row − first visible row, −1 when missing
    void ScrollToRow(int row);                 // beyond the end: the last row
    void setRowsPerPage(int rows) { rowsPerPage_ = rows < 1 ? 1 : rows; }
    // Brings the current row into the page, then refreshes the view.
    void EnsureVisible();
    Hit hitTest(int x, int y, int width, int height) const;

    // Selection.
    RecorderItem current() const { return current_; }
    bool select(RecorderItem item);   // false for a pair that is not there
    void clearSelection() { current_ = {}; }

    // Boxes (left button on the upper or lower box of a row).
    bool toggleEnabled(RecorderItem item);
    bool toggleShowDialog(RecorderItem item);
    bool toggleExpanded(int recorder);
    bool setMenuFlag(int recorder, bool on);
    bool setName(int recorder, const char* name);
    bool setKey(int recorder, int virtualKey, bool shift);
    bool setMessage(RecorderItem item, const char* text, bool continueAllowed);
    bool toggleMessageOn(RecorderItem item);

    // Editing; false when refused or when there is nothing to act on.
    int NewRecorder();
    bool DeleteCurrent();
    bool CopyCurrent();
    bool Cut();
    bool Paste();
    bool Duplicate();
    void ClearAll();
    bool hasClipRecorder() const { return clipRecorder_ != nullptr; }
    bool hasClipTrack() const { return clipTrack_ != nullptr; }

    // Drag and drop.
    bool beginDrag(RecorderItem item);
    bool dragging() const { return dragging_; }
    RecorderItem dragSource() const { return dragSource_; }
    // The boundary for the pointer at (x, y) in a list of that height.
    Boundary dropBoundary(int y, int height) const;
    // Ends the drag; moves the dragged item when there is a boundary.
    bool drop(const Boundary& b);
    void cancelDrag() { dragging_ = false; dragSource_ = {}; }

    // Recording.
    bool recordingFlag() const;
    RecorderItem recordingTarget() const { return {recRecorder_, recPosition_}; }
    bool recordAtRecorder();   // 511: the current recorder's row, at its end
    bool recordAfterTrack();   // 518: after the current track
    bool stopRecording();      // 510, 517
    bool AppendStep(CMacroCmd* track) override;

    // Playing: defined with the player.
    bool playing() const { return playing_; }
    RecorderItem playingPair() const { return {playRecorder_, playTrack_}; }
    // A batch's play: skipOpen and skipSave pass over the recorder's open
    // and save steps; with opensAsStored its open step reads the file as
    // stored, beside a document that holds it.
    int Play(bool skipOpen, bool skipSave, bool opensAsStored = false);
    // Asked by the open step's replay.
    bool playOpensAsStored() const { return playing_ && playOpensAsStored_; }
    int PlayMenuMacro(int commandId);
    int PlayKeyMacro(int virtualKey, bool shift);

    ControlStates controlStates() const;
    MenuStates menuStates() const;

    // The used-key table of the key dialog: byte n (1 to 11) for key n
    // without Shift and 12 + n with it, for every recorder but `self`.
    void usedKeys(int self, uint8_t out[24]) const;

    // Files. `whole` tells whether the file was read completely.
    // Appends the complete recorders of the file.
    bool appendRecorders(MacroList&& list);
    // Replaces the book; refused while playing.
    bool replaceRecorders(MacroList&& list);

private:
    bool validRecorder(int r) const { return r >= 0 && r < recorderCount(); }
    void afterTrackRemoved(int r, int t);
    void afterTrackInserted(int r, int t);
    void afterRecorderRemoved(int r);
    void afterRecorderInserted(int r);
    bool boundaryAllowed(int y, int height, const RecorderItem* candidate) const;
    bool rowAtY(int y, int height, RecorderItem& out) const;
    // EnsureVisible for a row number already known (-1: nothing to scroll).
    // The player calls it for every track: inline, and no count of the rows
    // (firstRow_ is never negative, and a first row past the end lies above
    // any existing row).
    void ensureRowVisible(int row)
    {
        if (row >= 0) {
            const int first = firstRow_;
            firstRow_ = row < first ? row : row >= first + rowsPerPage_ ? row - rowsPerPage_ + 1 : first;
        }
        refresh();
    }
    void refresh()
    {
        if (view_) [[unlikely]]
            view_->refresh();
    }

    MacroList recorders_;
    RecorderItem current_;
    int playRecorder_ = -1, playTrack_ = -1;
    int recRecorder_ = -1, recPosition_ = -1;
    int firstRow_ = 0;
    int rowsPerPage_ = 1;
    std::unique_ptr<CMacro> clipRecorder_;
    std::unique_ptr<CMacroCmd> clipTrack_;
    bool dragging_ = false;
    RecorderItem dragSource_;
    bool playing_ = false;
    bool playOpensAsStored_ = false;
    RecorderBookView* view_ = nullptr;
};
