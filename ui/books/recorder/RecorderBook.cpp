/*
 * Keeps recorders and their tracks as nested lists and turns row numbers, clicks and drags into
 * checked index pairs. Row numbers are not stored with the items: they are counted from the
 * expanded flags, so painting, hit tests and drops agree. Deleting, pasting and moving first check
 * playing_, then change the list, correct the selection and the recording target, which are plain
 * indexes, and refresh the view. Recording sets a target first, and AppendStep then inserts there
 * and moves the target along. A drag runs from beginDrag through dropBoundary to drop.
 */
#include "ui/books/recorder/RecorderBook.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"

namespace {

bool stepHasDialog(const CMacroCmd& t) { return t.step() && t.step()->HasDialog(); }

// Rounds down for negative a as well, given a positive b: -1 over 37 gives -1, where plain
// division would give 0 and make a point above the list hit its first visible row.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The book's own message limit, counted in CP932 bytes.
constexpr size_t kMessageLimit = 100;

// What the change answers for the recorder or track found; false when the
// book may not change it.
template <class T, class F>
bool changeFound(T* found, F&& change)
{
    return found && change(*found);
}

} // namespace

RecorderBook::~RecorderBook()
{
    // The global pointer is cleared only while it still names this book, so destroying one book
    // does not unhook another.
    if (macroBook() == this)
        setMacroBook(nullptr);
}

int RecorderBook::rowCount() const
{
    // Each recorder counts one row for itself, plus its tracks while expanded. Two recorders, the
    // first expanded with 2 tracks and the second collapsed, give 4 rows.
    int rows = 0;
    for (const auto& r : recorders_)
        rows += 1 + (r->expanded ? static_cast<int>(r->tracks.size()) : 0);
    return rows;
}

// Adds up the rows of the recorders before the item. With recorder 0 expanded and holding 2
// tracks, {1, -1} is row 3 and {1, 0} is row 4, provided recorder 1 is expanded too.
int RecorderBook::rowOf(RecorderItem item) const
{
    if (!exists(item))
        return -1;
    int row = 0;
    for (int i = 0; i < item.recorder; ++i) {
        const CMacro& r = *recorders_[static_cast<size_t>(i)];
        row += 1 + (r.expanded ? static_cast<int>(r.tracks.size()) : 0);
    }
    if (item.track == -1)
        return row;
    if (!recorders_[static_cast<size_t>(item.recorder)]->expanded)
        return -1;
    return row + 1 + item.track;
}

// The inverse of rowOf: row is used up recorder by recorder until it falls on a recorder's own row
// or among its shown tracks. With 2 tracks shown in recorder 0, row 2 drops to 1 after the
// recorder's row, which is below 2, so the answer is {0, 1}. On failure out is left untouched.
bool RecorderBook::itemOfRow(int row, RecorderItem& out) const
{
    if (row < 0)
        return false;
    for (int i = 0; i < recorderCount(); ++i) {
        const CMacro& r = *recorders_[static_cast<size_t>(i)];
        if (row == 0) {
            out = {i, -1};
            return true;
        }
        --row;
        const int shown = r.expanded ? static_cast<int>(r.tracks.size()) : 0;
        if (row < shown) {
            out = {i, row};
            return true;
        }
        row -= shown;
    }
    return false;
}

int RecorderBook::firstVisibleRow() const
{
    // firstRow_ may lie past the end after a deletion or a collapse, so it is clamped on reading.
    // The empty book is handled apart because clamp needs a lower bound no greater than the upper
    // one.
    const int rows = rowCount();
    return rows == 0 ? 0 : std::clamp(firstRow_, 0, rows - 1);
}

int RecorderBook::visibleRow(RecorderItem item) const
{
    const int row = rowOf(item);
    return row < 0 ? -1 : row - firstVisibleRow();
}

void RecorderBook::ScrollToRow(int row)
{
    const int rows = rowCount();
    firstRow_ = rows == 0 ? 0 : std::clamp(row, 0, rows - 1);
}

void RecorderBook::EnsureVisible() { ensureRowVisible(rowOf(current_)); }

RecorderBook::Hit RecorderBook::hitTest(int x, int y, int width, int height) const
{
    Hit hit;
    // The bounds are tested before the division, so y is not negative below and plain division is
    // enough.
    if (recorders_.empty() || x < 0 || y < 0 || x >= width || y >= height)
        return hit;
    if (!itemOfRow(firstVisibleRow() + y / kRowHeight, hit.item))
        return Hit{};
    // The upper box is painted from 4 to 18 and the lower from 20, so 19 divides them. At x 10 and
    // y 60 the row is 1 below the first visible one, and the remainder 23 means the lower box.
    if (x <= kBoxColumn)
        hit.part = y % kRowHeight >= 19 ? Part::LowerBox : Part::UpperBox;
    else
        hit.part = Part::Body;
    return hit;
}

bool RecorderBook::select(RecorderItem item)
{
    if (!exists(item))
        return false;
    current_ = item;
    return true;
}

bool RecorderBook::toggleEnabled(RecorderItem item)
{
    if (playing_ || !exists(item))
        return false;
    if (CMacroCmd* t = track(item)) {
        t->enabled = !t->enabled;
    } else {
        CMacro& r = *recorder(item.recorder);
        // A recorder's box acts on all its tracks together: if even one is enabled they are all
        // disabled, otherwise all are enabled. A mixed set therefore needs two clicks to become
        // fully enabled.
        const bool any = std::any_of(r.tracks.begin(), r.tracks.end(),
                                     [](const auto& c) { return c->enabled != 0; });
        for (auto& c : r.tracks)
            c->enabled = !any;
    }
    refresh();
    return true;
}

bool RecorderBook::toggleShowDialog(RecorderItem item)
{
    if (playing_ || !exists(item))
        return false;
    if (CMacroCmd* t = track(item)) {
        // A step without a dialog ends with the flag off, whatever it was before.
        t->showDialog = stepHasDialog(*t) && !t->showDialog;
    } else {
        CMacro& r = *recorder(item.recorder);
        const bool any = std::any_of(r.tracks.begin(), r.tracks.end(),
                                     [](const auto& c) { return c->showDialog != 0; });
        // When no flag was set, only the tracks whose step has a dialog receive it; otherwise
        // every flag is cleared.
        for (auto& c : r.tracks)
            c->showDialog = !any && stepHasDialog(*c);
    }
    refresh();
    return true;
}

bool RecorderBook::toggleExpanded(int index)
{
    return changeFound(changeableRecorder(index), [&](CMacro& r) {
        r.expanded = !r.expanded;
        // A hidden track cannot stay selected.
        if (!r.expanded && current_.recorder == index)
            current_.track = -1;
        refresh();
        return true;
    });
}

bool RecorderBook::setMenuFlag(int index, bool on)
{
    return changeFound(changeableRecorder(index), [&](CMacro& r) {
        r.menu = on;
        return true;
    });
}

bool RecorderBook::setName(int index, const char* name)
{
    return changeFound(changeableRecorder(index), [&](CMacro& r) {
        r.name.assign(name ? name : "");
        return true;
    });
}

bool RecorderBook::setKey(int index, int virtualKey, bool shift)
{
    return changeFound(changeableRecorder(index), [&](CMacro& r) {
        // Key 0 passes as no function key. Any other code outside the range is refused before the
        // key or the shift state changes.
        if (virtualKey != 0 && (virtualKey < CMacro::kFirstKey || virtualKey > CMacro::kLastKey))
            return false;
        r.functionKey = virtualKey;
        r.shift = shift;
        return true;
    });
}

bool RecorderBook::setMessage(RecorderItem item, const char* text, bool continueAllowed)
{
    return changeFound(changeableTrack(item), [&](CMacroCmd& t) {
        // 100 bytes are accepted and 101 refused, and a refusal leaves both the old text and
        // continueAllowed as they were.
        if (text && std::strlen(text) > kMessageLimit)
            return false;
        t.message.assign(text ? text : "");
        t.continueAllowed = continueAllowed;
        return true;
    });
}

bool RecorderBook::toggleMessageOn(RecorderItem item)
{
    return changeFound(changeableTrack(item), [&](CMacroCmd& t) {
        t.messageOn = !t.messageOn;
        refresh();
        return true;
    });
}

void RecorderBook::afterTrackRemoved(int r, int t)
{
    if (recRecorder_ == r && recPosition_ >= t)
        --recPosition_;
}

void RecorderBook::afterTrackInserted(int r, int t)
{
    // A recording position of -1, meaning the end of the recorder, is below any t and so stays as
    // it is.
    if (recRecorder_ == r && recPosition_ >= t)
        ++recPosition_;
}

void RecorderBook::afterRecorderRemoved(int r)
{
    // Losing the target recorder clears both indexes, and AppendStep refuses steps until a new
    // target is set. A target further down moves up by one with its recorder.
    if (recRecorder_ == r)
        recRecorder_ = recPosition_ = -1;
    else if (recRecorder_ > r)
        --recRecorder_;
}

void RecorderBook::afterRecorderInserted(int r)
{
    if (recRecorder_ >= r)
        ++recRecorder_;
}

// Adds an empty recorder at the end, selects it and makes it the recording target at once. The
// target is set before the host is told that recording is active, so a step arriving from then on
// has a place to go.
int RecorderBook::NewRecorder()
{
    if (playing_)
        return 0;
    // If memory runs out, the selection and the recording target have not been touched yet.
    try {
        std::unique_ptr<CMacro> r(new CMacro);
        r->name.assign("新規レコーダ");
        recorders_.push_back(std::move(r));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    current_ = {recorderCount() - 1, -1};
    recRecorder_ = current_.recorder;
    recPosition_ = -1;
    if (MacroHost* host = macroHost())
        host->setRecordingActive(true);
    EnsureVisible();
    return 1;
}

bool RecorderBook::DeleteCurrent()
{
    if (playing_ || !exists(current_))
        return false;
    const int r = current_.recorder;
    if (current_.track == -1) {
        recorders_.erase(recorders_.begin() + r);
        afterRecorderRemoved(r);
        current_.track = -1;
        // The selection stays at the same index, which now holds the next recorder, or moves to
        // the last one. In an emptied book it becomes -1, which exists() rejects.
        if (current_.recorder >= recorderCount())
            current_.recorder = recorderCount() - 1;
    } else {
        auto& tracks = recorders_[static_cast<size_t>(r)]->tracks;
        tracks.erase(tracks.begin() + current_.track);
        // The removed index is still in current_.track here, so this must come before the
        // selection is corrected.
        afterTrackRemoved(r, current_.track);
        // Deleting the last remaining track gives -1, which selects the recorder's own row.
        if (current_.track >= static_cast<int>(tracks.size()))
            current_.track = static_cast<int>(tracks.size()) - 1;
    }
    refresh();
    return true;
}

// The clipboard holds a clone of either a recorder or a track, and filling one side empties the
// other. Copying leaves the lists alone and is therefore allowed during play.
bool RecorderBook::CopyCurrent()
{
    if (!exists(current_))
        return false;
    if (current_.track == -1) {
        clipRecorder_.reset(recorder(current_.recorder)->Clone());
        clipTrack_.reset();
    } else {
        clipTrack_.reset(track(current_)->Clone());
        clipRecorder_.reset();
    }
    return true;
}

bool RecorderBook::Cut()
{
    if (playing_)
        return false;
    // The deletion runs only after the copy succeeded, so a cut item is in the clipboard before it
    // leaves the list.
    return CopyCurrent() && DeleteCurrent();
}

bool RecorderBook::Paste()
{
    if (playing_)
        return false;
    if (clipRecorder_ && !clipTrack_) {
        // Another clone is made so that the clipboard keeps its own and can be pasted again. A
        // recorder goes to the end, which shifts no existing index.
        std::unique_ptr<CMacro> copy(clipRecorder_->Clone());
        recorders_.push_back(std::move(copy));
        current_ = {recorderCount() - 1, -1};
    } else if (clipTrack_ && validRecorder(current_.recorder)) {
        auto& tracks = recorders_[static_cast<size_t>(current_.recorder)]->tracks;
        std::unique_ptr<CMacroCmd> copy(clipTrack_->Clone());
        // With the recorder's own row selected the track goes last and the selection stays on the
        // recorder; with a track selected it goes right after it and becomes current.
        if (current_.track == -1) {
            tracks.push_back(std::move(copy));
            afterTrackInserted(current_.recorder, static_cast<int>(tracks.size()) - 1);
        } else if (current_.track < static_cast<int>(tracks.size())) {
            const int at = current_.track + 1;
            tracks.insert(tracks.begin() + at, std::move(copy));
            afterTrackInserted(current_.recorder, at);
            current_.track = at;
        } else {
            return false;
        }
    } else {
        return false;
    }
    refresh();
    return true;
}

bool RecorderBook::Duplicate()
{
    if (playing_ || !exists(current_))
        return false;
    if (current_.track == -1) {
        std::unique_ptr<CMacro> copy(recorder(current_.recorder)->Clone());
        recorders_.push_back(std::move(copy));
        current_ = {recorderCount() - 1, -1};
    } else {
        auto& tracks = recorders_[static_cast<size_t>(current_.recorder)]->tracks;
        // The copy lands directly below its original, so a recording position further down has to
        // shift by one.
        const int at = current_.track + 1;
        std::unique_ptr<CMacroCmd> copy(track(current_)->Clone());
        tracks.insert(tracks.begin() + at, std::move(copy));
        afterTrackInserted(current_.recorder, at);
        current_.track = at;
    }
    refresh();
    return true;
}

void RecorderBook::ClearAll()
{
    if (playing_)
        return;
    // The indexes, the scroll position, the clipboard and any drag are reset along with the list,
    // since they would otherwise refer to what is gone. The view is not refreshed here;
    // replaceRecorders gets that from appendRecorders.
    recorders_.clear();
    current_ = {};
    playRecorder_ = playTrack_ = -1;
    recRecorder_ = recPosition_ = -1;
    firstRow_ = 0;
    clipRecorder_.reset();
    clipTrack_.reset();
    cancelDrag();
}

bool RecorderBook::beginDrag(RecorderItem item)
{
    if (playing_ || !exists(item))
        return false;
    dragging_ = true;
    dragSource_ = item;
    return true;
}

bool RecorderBook::rowAtY(int y, int /*height*/, RecorderItem& out) const
{
    return itemOfRow(firstVisibleRow() + floorDiv(y, kRowHeight), out);
}

// Looks half a row below the pointer, so the boundary nearest to it is chosen. With rows of 37
// starting at row 0, y 10 probes 28 and gives the boundary above row 0, while y 25 probes 43 and
// gives the one above row 1. A probe past the last row means the end of the list.
RecorderBook::Boundary RecorderBook::dropBoundary(int y, int height) const
{
    if (!dragging_ || playing_ || !exists(dragSource_) || y < 0 || y >= height)
        return Boundary{};
    RecorderItem candidate;
    const bool row = rowAtY(y + 18, height, candidate);
    if (!boundaryAllowed(y, height, row ? &candidate : nullptr))
        return Boundary{};
    return row ? Boundary{BoundaryKind::Row, candidate} : Boundary{BoundaryKind::End, {}};
}

bool RecorderBook::boundaryAllowed(int y, int height, const RecorderItem* candidate) const
{
    RecorderItem probe;
    if (dragSource_.track >= 0) {
        // The dragged track is looked for up to 18 pixels above and below the pointer, so the
        // boundaries directly around it, where a drop would move nothing, are not offered.
        for (int dy : {0, -9, 9, -18, 18})
            if (rowAtY(y + dy, height, probe) && probe == dragSource_)
                return false;
        // Above the first recorder's own row there is no recorder that could take the track.
        return !(candidate && *candidate == RecorderItem{0, -1});
    }
    // A dragged recorder is refused over its own rows and near them, and also where the boundary
    // touches a neighbour in a way that would leave the order unchanged, such as just above
    // recorder r + 1.
    const int r = dragSource_.recorder;
    if (rowAtY(y, height, probe) && probe.recorder == r)
        return false;
    for (int dy : {-9, 9})
        if (rowAtY(y + dy, height, probe) && probe == RecorderItem{r, -1})
            return false;
    if (rowAtY(y - 18, height, probe) && probe.recorder == r - 1)
        return false;
    if (candidate && candidate->recorder == r + 1)
        return false;
    return true;
}

bool RecorderBook::drop(const Boundary& b)
{
    const bool wasDragging = dragging_;
    // The source is copied first because cancelDrag resets it, and the drag ends even when the
    // drop is then refused.
    const RecorderItem src = dragSource_;
    cancelDrag();
    if (!wasDragging || playing_ || b.kind == BoundaryKind::None || !exists(src))
        return false;
    // The boundary is passed in by the caller, so its row is checked against the present lists
    // before it is used as an index.
    if (b.kind == BoundaryKind::Row && !exists(b.item))
        return false;

    if (src.track >= 0) {
        int tr, ti;
        if (b.kind == BoundaryKind::End) {
            tr = recorderCount() - 1;
            ti = static_cast<int>(recorders_.back()->tracks.size());
        } else if (b.item.track == -1) {
            if (b.item.recorder == 0)
                return false;
            // A boundary above a recorder's own row belongs to the recorder before it, and the
            // track becomes the last one there.
            tr = b.item.recorder - 1;
            ti = static_cast<int>(recorders_[static_cast<size_t>(tr)]->tracks.size());
        } else {
            tr = b.item.recorder;
            ti = b.item.track;
        }
        auto& from = recorders_[static_cast<size_t>(src.recorder)]->tracks;
        auto& to = recorders_[static_cast<size_t>(tr)]->tracks;
        // Within one recorder the removal shifts later places up by one. Moving track 0 of A B C D
        // to above index 3 turns ti into 2, and the result is B C A D.
        if (tr == src.recorder && ti > src.track)
            --ti;
        // After that shift, a drop directly above or below the source gives the same index, and
        // nothing has to move.
        if (tr == src.recorder && ti == src.track)
            return false;
        to.reserve(to.size() + 1);   // the move below cannot fail half-way
        std::unique_ptr<CMacroCmd> moving = std::move(from[static_cast<size_t>(src.track)]);
        from.erase(from.begin() + src.track);
        // The recording position is corrected in the same two steps as the list, removal and then
        // insertion, because each index refers to the list as it stands at that step.
        afterTrackRemoved(src.recorder, src.track);
        to.insert(to.begin() + ti, std::move(moving));
        afterTrackInserted(tr, ti);
        if (current_ == src) {
            // In a collapsed recorder the moved track has no row, so the recorder itself is
            // selected instead.
            current_ = {tr, recorders_[static_cast<size_t>(tr)]->expanded ? ti : -1};
        } else if (current_.track >= 0) {
            // A different selected track is shifted for the removal first and then for the
            // insertion; both can apply when source and target are the same recorder.
            if (current_.recorder == src.recorder && current_.track > src.track)
                --current_.track;
            if (current_.recorder == tr && current_.track >= ti)
                ++current_.track;
        }
    } else {
        const int target = b.kind == BoundaryKind::End ? recorderCount() : b.item.recorder;
        const int r = src.recorder;
        // The places just above and just below the recorder are where it already stands.
        if (target == r || target == r + 1)
            return false;
        // target counts before the removal and dest after it. Moving recorder 0 to above recorder
        // 3 gives dest 2.
        const int dest = target > r ? target - 1 : target;
        std::unique_ptr<CMacro> moving = std::move(recorders_[static_cast<size_t>(r)]);
        recorders_.erase(recorders_.begin() + r);
        recorders_.insert(recorders_.begin() + dest, std::move(moving));
        // Carries an index through the same move. With r 0 and dest 2, index 0 becomes 2, 1
        // becomes 0, 2 becomes 1 and 3 stays 3.
        auto follow = [&](int& index) {
            if (index == r) {
                index = dest;
                return;
            }
            if (index > r)
                --index;
            if (index >= dest)
                ++index;
        };
        // An index of -1 stands for none and must not be passed on, since with dest 0 and beyond
        // it has no row to follow.
        if (current_.recorder >= 0)
            follow(current_.recorder);
        if (recRecorder_ >= 0)
            follow(recRecorder_);
    }
    refresh();
    return true;
}

bool RecorderBook::recordingFlag() const { return macroRecording(); }

bool RecorderBook::recordAtRecorder()
{
    if (playing_ || recordingFlag() || current_.track != -1 || !validRecorder(current_.recorder))
        return false;
    MacroHost* host = macroHost();
    if (!host)
        return false;
    recRecorder_ = current_.recorder;
    // -1 makes the first step go to the end; AppendStep then stores its real index, and later
    // steps follow it.
    recPosition_ = -1;
    host->setRecordingActive(true);
    refresh();
    return true;
}

bool RecorderBook::recordAfterTrack()
{
    if (playing_ || recordingFlag() || current_.track < 0 || !exists(current_))
        return false;
    MacroHost* host = macroHost();
    if (!host)
        return false;
    recRecorder_ = current_.recorder;
    // The first recorded step goes directly after this track, before the ones that follow it.
    recPosition_ = current_.track;
    host->setRecordingActive(true);
    refresh();
    return true;
}

bool RecorderBook::stopRecording()
{
    if (!recordingFlag())
        return false;
    macroHost()->setRecordingActive(false);
    recRecorder_ = recPosition_ = -1;
    refresh();
    return true;
}

// Takes ownership of the step only when it returns true; after false the caller still has to free
// it.
bool RecorderBook::AppendStep(CMacroCmd* t)
{
    if (!t || playing_ || !validRecorder(recRecorder_))
        return false;
    auto& tracks = recorders_[static_cast<size_t>(recRecorder_)]->tracks;
    const int n = static_cast<int>(tracks.size());
    if (recPosition_ < -1 || recPosition_ > n - 1)
        return false;
    try {
        // Room is made before the raw pointer is handed to the list, so that no allocation can
        // fail while its ownership changes.
        tracks.reserve(tracks.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;   // still the caller's
    }
    // With 3 tracks, position -1 or 2 appends at index 3, while position 0 inserts at index 1. The
    // position then names the new track, so consecutive steps keep their order.
    if (recPosition_ == -1 || recPosition_ == n - 1) {
        tracks.emplace_back(t);
        recPosition_ = n;
    } else {
        tracks.emplace(tracks.begin() + recPosition_ + 1, t);
        ++recPosition_;
    }
    current_ = {recRecorder_, recPosition_};
    // In a collapsed recorder the new track has no row, so this does not scroll but still
    // refreshes the view.
    EnsureVisible();
    return true;
}

RecorderBook::ControlStates RecorderBook::controlStates() const
{
    ControlStates s;
    if (exists(current_)) {
        s.recorderGroup = current_.track == -1;
        s.trackGroup = current_.track >= 0;
    }
    // Playing is tested before recording and decides the states when both hold. Stop is then
    // enabled only with a recorder's own row selected.
    if (playing_) {
        s.recordEnabled = false;
        s.playEnabled = false;
        s.playPressed = true;
        s.stopEnabled = current_.track == -1;
        s.trackEditEnabled = false;
    } else if (recordingFlag()) {
        s.recordImage = 605;
        s.recordPressed = true;
        s.stopEnabled = true;
        s.playEnabled = false;
        s.trackEditEnabled = false;
    }
    return s;
}

RecorderBook::MenuStates RecorderBook::menuStates() const
{
    MenuStates m;
    if (playing_ || recordingFlag()) {
        m = MenuStates{false, false, false, false, false, false, false, false, false, false};
        return m;
    }
    const bool selected = exists(current_);
    m.cut = m.copy = m.remove = m.duplicate = selected;
    // A copied recorder can be pasted without a selection because it goes to the end, but a copied
    // track needs a selected recorder to receive it.
    m.paste = (clipRecorder_ && !clipTrack_) || (clipTrack_ && validRecorder(current_.recorder));
    return m;
}

void RecorderBook::usedKeys(int self, uint8_t out[24]) const
{
    std::memset(out, 0, 24);
    for (int i = 0; i < recorderCount(); ++i) {
        // The recorder being edited is left out so that its own key does not count as taken.
        if (i == self)
            continue;
        const CMacro& r = *recorders_[static_cast<size_t>(i)];
        // The range test keeps the index inside the table. Key code 113 sets byte 1, or byte 13
        // with Shift.
        if (r.functionKey >= CMacro::kFirstKey && r.functionKey <= CMacro::kLastKey)
            out[(r.shift ? 12 : 0) + (r.functionKey - 112)] = 1;
    }
}

bool RecorderBook::appendRecorders(MacroList&& list)
{
    if (playing_)
        return false;
    // Growing the list once up front means the moves below do not need to allocate, so running out
    // of memory cannot leave the recorders split between both lists.
    recorders_.reserve(recorders_.size() + list.size());
    // Null entries are dropped, since the rest of the book dereferences its recorders without a
    // test.
    for (auto& r : list)
        if (r)
            recorders_.push_back(std::move(r));
    list.clear();
    refresh();
    return true;
}

bool RecorderBook::replaceRecorders(MacroList&& list)
{
    if (playing_)
        return false;
    // The playing check above must come first: ClearAll returns silently during play, and its
    // caller could not tell.
    ClearAll();
    return appendRecorders(std::move(list));
}
