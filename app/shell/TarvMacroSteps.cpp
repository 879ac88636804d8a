// The shell's recording and replay entry points: the menu handlers record
// their step after their worker answered done, and the replay operations
// hand each step to the worker of its command.
#include <cstring>

#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "framework/App.h"
#include "resources/TarvResource.h"
#include "ui/books/macro/MacroRecording.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/recorder/RecorderBook.h"

namespace {

// The answers a replay step can give. In the application and the document, kNotHere also stands
// for a step number they do not know and for a parameter block they refuse, so in the refused case
// no worker has run.
enum : int { kCancelled = 0, kDone = 1, kNotHere = 2 };

// A path block: exactly 260 bytes with its NUL inside. `out` gets the path.
bool pathFromBlock(const void* block, int length, char (&out)[CTarvDoc::kPathBlockSize])
{
    // The length is compared before memchr runs, so the search never reads past a shorter block. A
    // block of 260 bytes without a NUL is refused too, as the copy in out would have no end.
    if (!block || length != CTarvDoc::kPathBlockSize ||
        !std::memchr(block, 0, CTarvDoc::kPathBlockSize))
        return false;
    std::memcpy(out, block, CTarvDoc::kPathBlockSize);
    // An empty path answers false although out has been written; callers may read out only after
    // true.
    return out[0] != '\0';
}

} // namespace

// Recording.

void CTarvApp::RecordMacroStep(int commandId, MacroParamSource* dialog) { macroRecordCommand(commandId, dialog); }

void CTarvMainFrame::RecordMacroStep(int commandId, MacroParamSource* dialog)
{
    macroRecordCommand(commandId, dialog);
}

void CTarvDoc::RecordMacroStep(int commandId, MacroParamSource* dialog) { macroRecordCommand(commandId, dialog); }

void CTarvView::RecordMacroStep(int commandId, MacroParamSource* dialog) { macroRecordCommand(commandId, dialog); }

// Stores the path as the fixed block that pathFromBlock accepts on replay, with the menu command
// turned into its step number. Does nothing while no recording runs.
void CTarvDoc::RecordFileStep(int commandId, const char* path)
{
    if (!macroRecording() || !path)
        return;
    const size_t n = std::strlen(path);
    // The longest path that fits is 259 characters, since the block must also hold the NUL; 260 or
    // more are not recorded, rather than cut short.
    if (n == 0 || n >= static_cast<size_t>(kPathBlockSize))
        return;
    // The copy below leaves out the NUL, so it is this zero fill that ends the path.
    char block[kPathBlockSize] = {};
    std::memcpy(block, path, n);
    macroRecordStep(CMacroBase::StepFromCommand(commandId), block, kPathBlockSize);
}

// The document's and the view's menu handlers.

void CTarvDoc::OnSave()
{
    // The path starts empty and is recorded as Save leaves it. If it is still empty after Done,
    // RecordFileStep records nothing.
    char path[kPathBlockSize] = {};
    if (Save(path, true) == Done)
        RecordFileStep(fw::ID_FILE_SAVE, path);
}

void CTarvDoc::OnSaveAs()
{
    char path[kPathBlockSize] = {};
    if (SaveAs(true, path, true) == Done)
        RecordFileStep(fw::ID_FILE_SAVE_AS, path);
}

void CTarvDoc::OnSaveCopy()
{
    char path[kPathBlockSize] = {};
    if (SaveCopy(true, path, true) == Done)
        RecordFileStep(ID_FILE_SAVE_COPY, path);
}

// Recording sits here and not in DoZoomIn, because replay calls DoZoomIn directly and must not
// record the step it is playing.
void CTarvView::OnZoomIn()
{
    if (DoZoomIn() == kDone)
        RecordMacroStep(ID_VIEW_ZOOMIN);
}

void CTarvView::OnZoomOut()
{
    if (DoZoomOut() == kDone)
        RecordMacroStep(ID_VIEW_ZOOMOUT);
}

// Replay.

int CTarvApp::ReplayMacroStep(int stepId, bool showDialog, bool updateParams, void* block, int length)
{
    switch (stepId) {
    case 100:
        // A size block is taken only at its own length.
        if (length != 0 && length != CTarvDoc::kNewDocParamsSize)
            return kNotHere;
        // A length without a block is refused here, so the workers below may rely on length bytes
        // being there.
        if (length != 0 && !block)
            return kNotHere;
        // The worker may write into this block: it is the copy made by ShellTarget, which puts it
        // back into the step when it differs from the recorded one.
        if (updateParams && length != 0)
            return NewDocumentWriteBack(showDialog, block, length);
        return NewDocument(showDialog, length != 0, length ? block : nullptr, length);
    case 101: {
        // Played by a batch, the file is read as stored.
        const RecorderBook* book = getMainFrame() ? getMainFrame()->RecorderBookOrNull() : nullptr;
        // Without a main window or a recorder book the file is not read as stored.
        const bool asStored = book && book->playOpensAsStored();
        // No block at all leaves the worker without a path, but a malformed one is refused below
        // instead of being treated as missing.
        if (length == 0)
            return OpenFiles(showDialog, false, nullptr, 0, asStored);
        char path[CTarvDoc::kPathBlockSize];
        if (!pathFromBlock(block, length, path))
            return kNotHere;
        return OpenFiles(showDialog, false, path, CTarvDoc::kPathBlockSize, asStored);
    }
    case 109:
        SelectTwainSource();
        return kNotHere;
    case 110:
        AcquireFromTwain();
        return kNotHere;
    case 115:
        return RunSettingsDialog();
    case 116:
        return RunToolLayoutDialog();
    case 1001:
        return ShowAboutBox();
    default:
        return kNotHere;
    }
}

int CTarvMainFrame::ReplayMacroStep(int stepId, bool showDialog, bool updateParams, void* block, int length)
{
    // Every main-window step answers 1, so a recording goes on after it,
    // whether its worker acted or not.
    switch (stepId) {
    case 205: PasteToNewDocument(); break;
    case 307: ToggleCommandPanel(); break;
    case 300: LeaveViewerMode(); break;
    case 301: EnterViewerMode(); break;
    case 110:
        // Scanning belongs to the application.
        if (CTarvApp* app = getTarvApp())
            app->ReplayMacroStep(stepId, showDialog, updateParams, block, length);
        // The application answers kNotHere for step 110; that answer is dropped and the common
        // kDone below is given.
        break;
    default: break;
    }
    return kDone;
}

int CTarvDoc::ReplayMacroStep(int stepId, bool showDialog, bool updateParams, void* block, int length)
{
    char path[kPathBlockSize];
    const bool hasPath = length != 0;
    // Only these five steps read a path, so only their blocks must pass pathFromBlock; steps 215
    // and 216 hand theirs to the worker unchecked by this test. Refusing here also keeps the
    // switch from reading path before it is filled.
    if (hasPath && (stepId == 103 || stepId == 104 || stepId == 105 || stepId == 107 || stepId == 108) &&
        !pathFromBlock(block, length, path))
        return kNotHere;
    switch (stepId) {
    case 102:
        // Closing goes on only when SaveModified agrees; otherwise the document stays open and the
        // step counts as cancelled.
        if (!SaveModified())
            return kCancelled;
        OnCloseDocument();   // deletes this document
        // No member may be touched from here on, so the answer is a constant.
        return kDone;
    case 103:
        if (!hasPath)
            return Save();
        // A recorded path goes through SaveAs with its dialog argument false, whatever showDialog
        // says.
        return SaveAs(false, path);
    case 104:
        return hasPath ? SaveAs(showDialog, path) : SaveAs(showDialog);
    case 105:
        return hasPath ? SaveCopy(showDialog, path) : SaveCopy(showDialog);
    case 106:
        return Revert();
    case 107:
        return hasPath ? LoadLayers(showDialog, path) : LoadLayers(showDialog);
    case 108:
        return hasPath ? SaveLayer(showDialog, path) : SaveLayer(showDialog);
    case 112:
        return RunPageSetup(showDialog);
    case 215:
        return ChangeResolution(showDialog, updateParams, block, length);
    case 216:
        return ChangeImageSize(showDialog, updateParams, block, length);
    case 217:
        return CropToSelection();
    case 218:
        return TrimMargins();
    case 219:
        return RotateDocument(2);
    case 220:
        return RotateDocument(3);
    case 221:
        return RotateDocument(1);
    case 222:
        return MirrorDocument(true);
    case 223:
        return MirrorDocument(false);
    case 209:
        return Duplicate();
    case 224:
        return ConvertTo48Bit();
    case 225:
        return ConvertTo24Bit();
    default:
        return kNotHere;
    }
}

int CTarvView::ReplayMacroStep(int stepId, bool showDialog, bool updateParams, void* block, int length)
{
    switch (stepId) {
    case 306: return DoToggleSelectionBorder();
    case 311: return DoGrid(showDialog, updateParams, block, length);
    case 312: return DoToggleSnap();
    case 302: return DoZoomIn();
    case 303: return DoZoomOut();
    case 304: return DoFitWidth();
    case 305: return DoFitHeight();
    case 905: return DoFitWindow();
    case 113: return StartPrintPreview();
    case 114: return PrintDocument(showDialog);
    // Numbers not listed above go on to ReplayMenuStep with the flags and the block unchanged, so
    // its answer decides whether a step is unknown to the view.
    default: return ReplayMenuStep(stepId, showDialog, updateParams, block, length);
    }
}
