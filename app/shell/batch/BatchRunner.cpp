/*
 * Plays a recorder over a series of images and saves the results. Run() picks the source;
 * RunFolder() and RunDocuments() each hand RunEach() a function for one image, which ends in
 * PlayAndFinish(): Play(), then Finish(). Recorders and pumped messages can close documents at any
 * time, so documents are held as pointer plus serial and checked with Alive() before use. A
 * failure leaves its text in failure_, and Run() shows it after the loop has ended.
 */
#include "app/shell/batch/BatchRunner.h"

#include <windows.h>

#include "document/FileMessage.h"
#include "document/win/FileNames.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "framework/Doc.h"
#include "framework/TestSeams.h"
#include "ui/books/recorder/RecorderBook.h"

namespace {
constexpr const char* kTitle = "ﾊﾞｯﾁ処理";

// Files handed over by a later start wait while it lives.
class HandOverHold {
public:
    explicit HandOverHold(CTarvMainFrame& main) : main_(main) { main_.HoldHandedOver(true); }
    ~HandOverHold() { main_.HoldHandedOver(false); }
    HandOverHold(const HandOverHold&) = delete;
    HandOverHold& operator=(const HandOverHold&) = delete;

private:
    CTarvMainFrame& main_;
};

// Keeps the main window in its modal state for as long as it lives.
class ModalScope {
public:
    explicit ModalScope(CTarvMainFrame& main) : main_(main) { main_.BeginModalState(); }
    ~ModalScope() { end(); }
    void end()
    {
        // The flag lets end() run twice with a single EndModalState: RunEach() calls it early, and
        // the destructor covers the other ways out.
        if (on_)
            main_.EndModalState();
        on_ = false;
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    CTarvMainFrame& main_;
    bool on_ = true;
};
} // namespace

BatchRunner::Seams& BatchRunner::seams()
{
    // One set shared by all runners; an empty function means the real thing is used.
    static Seams s;
    return s;
}

bool BatchRunner::ShiftHeld()
{
    if (seams().shiftHeld)
        return seams().shiftHeld();
    // The high bit tells that the key is down now, whatever messages are still queued, so a busy
    // loop sees it too.
    return (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
}

int BatchRunner::Box(const char* text, UINT type)
{
    // The hook answers first, then the main window owns the box; without a window the box has no
    // owner.
    if (fw::detail::g_messageBoxHook)
        return fw::detail::g_messageBoxHook(text, type);
    CTarvMainFrame* main = getMainFrame();
    if (main && main->GetSafeHwnd())
        return main->MessageBox(text, kTitle, type);
    return ::MessageBoxA(nullptr, text, kTitle, type);
}

BatchRunner::BatchRunner(CTarvMainFrame& main, CTarvApp& app, RecorderBook* book, const batch::BatchState& state)
    : main_(main), app_(app), book_(book), state_(state)
{
}

void BatchRunner::PumpAll()
{
    // Returns once the queue is empty. A dispatched message can run any handler, so a document
    // held across this call has to be checked again.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void BatchRunner::Progress(int done)
{
    if (seams().progress)
        seams().progress(total_, done);
    else
        main_.DrawStatusProgress(total_, done);
}

void BatchRunner::ClearProgress()
{
    total_ = 0;
    if (seams().progress)
        seams().progress(0, 0);
    else
        main_.DrawStatusProgress(0, 0);
}

std::vector<BatchRunner::DocRef> BatchRunner::Documents() const
{
    // A snapshot: documents of other classes are left out, and an entry goes stale when its
    // document closes.
    std::vector<DocRef> out;
    for (const auto& tmpl : app_.GetTemplates())
        for (CDocument* d : tmpl->GetDocuments())
            if (auto* doc = dynamic_cast<CTarvDoc*>(d))
                out.push_back({doc, doc->serial});
    return out;
}

uint64_t BatchRunner::NewestSerial() const
{
    // Used as a mark: what is opened later is recognised by a greater serial, which relies on
    // serials growing.
    uint64_t newest = 0;
    for (const DocRef& d : Documents())
        newest = d.serial > newest ? d.serial : newest;
    return newest;
}

// A pointer alone could name a new document at the same address.
bool BatchRunner::Alive(const DocRef& ref) const
{
    if (!ref.doc)
        return false;
    for (const DocRef& d : Documents())
        if (d.doc == ref.doc && d.serial == ref.serial)
            return true;
    return false;
}

BatchRunner::Result BatchRunner::Run()
{
    failure_.clear();
    // A file handed over meanwhile is opened once the batch ends: the
    // user's document it names would come forward under the recorder.
    HandOverHold hold(main_);
    Result r = Result::Stopped;
    switch (state_.sourceMode) {
    case batch::SourceFolder:
        r = RunFolder();
        break;
    case batch::SourceScanner: {
        // Taken before the scan to tell its documents from those already open: with 7 as the
        // newest, a scan that adds 8 and 9 has just these two played.
        const uint64_t newest = NewestSerial();
        const int answer = seams().acquire ? seams().acquire() : app_.AcquireFromTwain();
        if (answer != 1)
            return Result::NotStarted;
        std::vector<DocRef> scanned;
        for (const DocRef& d : Documents())
            if (d.serial > newest)
                scanned.push_back(d);
        r = RunDocuments(scanned);
        break;
    }
    case batch::SourceOpenDocuments:
        r = RunDocuments(Documents());
        break;
    default:
        return Result::NotStarted;
    }
    // Stopping with Shift leaves failure_ empty, so it ends without a box. The modal state is
    // already over here, as RunEach() has returned.
    if (!failure_.empty())
        Box(failure_.c_str(), MB_OK | MB_ICONSTOP);
    return r;
}

BatchRunner::Result BatchRunner::RunFolder()
{
    const std::string folder = batch::withSeparator(state_.sourceFolder);
    const std::vector<std::string> names =
        batch::sourceFileList(folder, state_.sourceType,
                              [](const std::string& f, const std::string& ext, std::vector<std::string>& out) {
                                  findFilesByExtension(f.c_str(), ext.c_str(), out);
                              });
    const bool saving = state_.saveMode != batch::SaveNone;
    // All names are planned before the first file is opened, so a problem with the plan ends the
    // batch with nothing touched.
    const batch::BatchPlan plan = batch::planFolderBatch(folder, names, state_.saveFolder, state_.saveType, saving);
    if (plan.problem != batch::BatchPlan::None) {
        Box(batch::problemMessage(plan).c_str(), MB_OK | MB_ICONSTOP);
        return Result::NotStarted;
    }
    const Result result = RunEach(names.size(), [&](size_t i) {
        // Shift is asked before the file is opened and again after the pump, so the user can stop
        // it before the recorder starts.
        if (ShiftHeld())
            return Item::Stopped;
        if (plan.sources[i].empty() || (saving && plan.outputs[i].empty()))
            return Item::Skipped;   // too long: told at the end
        // Read as stored, beside a document of the user's that holds it.
        CTarvDoc* doc = dynamic_cast<CTarvDoc*>(app_.OpenDocumentFileAsStored(plan.sources[i].c_str()));
        if (!doc) {
            failure_ = namedFileMessage(plan.sources[i], kOpenFailed);
            return Item::Stopped;
        }
        // The serial is read before the pump, while the document is known to exist.
        const DocRef ref{doc, doc->serial};
        PumpAll();
        if (ShiftHeld())
            return Item::Stopped;
        return PlayAndFinish(ref, state_.ignoreOpen != 0, state_.ignoreSave != 0,
                             saving ? plan.outputs[i] : std::string(), true);
    });
    // Only a run that got through all files reports the skipped ones; a stopped run shows neither
    // box.
    if (result == Result::Done) {
        const std::string skipped = batch::skippedMessage(plan);
        if (!skipped.empty())
            Box(skipped.c_str(), MB_OK | MB_ICONEXCLAMATION);
        Box(kFinished, MB_OK);
    }
    return result;
}

BatchRunner::Result BatchRunner::RunDocuments(const std::vector<DocRef>& docs)
{
    const Result result = RunEach(docs.size(), [&](size_t i) {
        // The list was made before the loop, so an entry may be gone by its turn.
        const DocRef& ref = docs[i];
        // The recorder or save mode 2 may have closed it meanwhile.
        if (!Alive(ref) || ref.doc->GetViews().empty())
            return Item::Skipped;
        // The recorder plays on the active document, so this one has to come to the front first.
        if (CFrameWnd* frame = ref.doc->GetViews().front()->GetParentFrame())
            frame->ActivateFrame();
        if (ShiftHeld())
            return Item::Stopped;
        // Recorded open and save steps are not skipped here, and the empty output name makes
        // Finish() derive one from the document.
        return PlayAndFinish(ref, false, false, std::string(), false);
    });
    if (result == Result::Done)
        Box(kFinished, MB_OK);
    return result;
}

BatchRunner::Result BatchRunner::RunEach(size_t count, const std::function<Item(size_t)>& one)
{
    // Skipped images stay in the total but are not counted as done: of five with one skipped, the
    // pane ends at 4 of 5.
    total_ = int(count);
    Result result = Result::Done;
    ModalScope modal(main_);
    Progress(0);
    int done = 0;
    for (size_t i = 0; i < count; ++i) {
        const Item item = one(i);
        if (item == Item::Stopped) {
            result = Result::Stopped;
            break;
        }
        if (item == Item::Done)
            Progress(++done);
    }
    // The pane is cleared while the modal state still holds; the callers show their closing box
    // only after it has ended.
    ClearProgress();
    modal.end();
    return result;
}

BatchRunner::Item BatchRunner::PlayAndFinish(DocRef ref, bool skipOpen, bool skipSave,
                                             const std::string& folderOutput, bool folderMode)
{
    // Taken after the image was opened, so a greater serial can only come from the recorder. If
    // the image is 12 and the recorder closes it and makes 13, then 13 stands in; an active
    // document with serial 5 does not.
    const uint64_t before = NewestSerial();
    Step s = Play(skipOpen, skipSave);
    // When the recorder closed the document, the active one stands in for
    // it; over a folder only one the recorder made: the batch saves and
    // closes none of the user's or of its earlier files.
    DocRef target = ref;
    if (!Alive(ref)) {
        CTarvDoc* active = getActiveDoc();
        const bool standsIn = active && (!folderMode || active->serial > before);
        target = standsIn ? DocRef{active, active->serial} : DocRef{};
    }
    // An empty target is passed on as it is: Finish() fails on it when saving, and lets it pass
    // when nothing is to be saved.
    if (s == Step::Next)
        s = Finish(target, folderOutput, folderMode);
    return s == Step::Next ? Item::Done : Item::Stopped;
}

BatchRunner::Step BatchRunner::Play(bool skipOpen, bool skipSave)
{
    // Recorder numbers start at 1 and the book's at 0, so 3 selects entry 2. Zero or less means no
    // recorder: the image goes straight on to be saved.
    if (state_.recorder <= 0) {
        if (book_)
            book_->clearSelection();
        return Step::Next;
    }
    // A missing book or a recorder that cannot be selected stops the batch without a message.
    if (!book_ || !book_->select({state_.recorder - 1, -1}))
        return Step::Stop;
    return book_->Play(skipOpen, skipSave, true) != 0 ? Step::Next : Step::Stop;
}

BatchRunner::Step BatchRunner::Finish(DocRef ref, const std::string& folderOutput, bool folderMode)
{
    // The wait comes before the save so that a filter still running on the document can end first.
    if (Alive(ref))
        CTarvView::WaitForFilterEnd(ref.doc);
    PumpAll();
    // Only the folder loop stops here, before the save; the document loop asks for Shift before it
    // plays each document.
    if (folderMode && ShiftHeld())
        return Step::Stop;
    if (state_.saveMode == batch::SaveNone)
        return Step::Next;
    // The pump may have closed it.
    CTarvDoc* doc = Alive(ref) ? ref.doc : nullptr;
    std::string output = folderOutput;
    if (doc && !folderMode) {
        const std::string path = doc->GetPathName().c_str();
        // A document without a path has no name to build on and gets the next generated one.
        output = path.empty() ? batch::generatedNames().next(state_.saveFolder, state_.saveType)
                              : batch::outputName(state_.saveFolder, path, state_.saveType);
    }
    // A closed document, an empty name and a failed save all end in the same message below.
    bool ok = doc && !output.empty();
    if (ok) {
        const batch::SaveType& type = batch::saveType(state_.saveType);
        // Type 0 leaves the document's own saveKind; other types set their nativeKind, or 1 when
        // that is negative.
        if (state_.saveType != 0)
            doc->saveKind = type.nativeKind >= 0 ? type.nativeKind : 1;
        ok = doc->SaveToPath(output.c_str());
    }
    if (!ok) {
        failure_ = namedFileMessage(output, kSaveFailed);
        return Step::Failed;
    }
    if (state_.saveMode == batch::SaveAndClose) {
        // Its content was saved just above, so the modified mark is dropped before closing. The
        // pointer is not used after the close.
        doc->SetModifiedFlag(false);
        doc->OnCloseDocument();
    }
    return Step::Next;
}
