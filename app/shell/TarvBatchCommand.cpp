// Recorder > Batch: the dialog, then the loop of the chosen source.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvHost.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/batch/BatchRunner.h"
#include "ui/books/batch/CMacroBatchDialog.h"
#include "ui/books/recorder/RecorderBook.h"

void CTarvMainFrame::OnBatch()
{
    CTarvApp* app = getTarvApp();
    RecorderBook* book = RecorderBookOrNull();
    // The menu state is checked again here: a batch doesn't start while the recorder records or
    // plays. Having no recorder book doesn't stop it.
    if (!app || (book && (book->recordingFlag() || book->playing())))
        return;
    CMacroBatchDialog dlg(this);
    const std::string folder = getProgramFolder();
    dlg.state.setSourceFolder(folder);
    dlg.state.setSaveFolder(folder);
    dlg.state.sourceType = 1;
    dlg.state.saveType = 2;
    // A recorder without a name still gets an entry, an empty one, so positions in recorderNames
    // match those in recorders().
    if (book)
        for (const auto& r : book->recorders())
            dlg.recorderNames.emplace_back(r->name.text() ? r->name.text() : "");
    dlg.UseSavedState(true, true);
    if (dlg.DoModal() != IDOK)
        return;
    BatchRunner(*this, *app, book, dlg.state).Run();
}

void CTarvMainFrame::OnUpdateBatch(CCmdUI* ui)
{
    // Same condition as in OnBatch; a missing book leaves the command enabled.
    RecorderBook* book = RecorderBookOrNull();
    ui->Enable(!book || (!book->recordingFlag() && !book->playing()));
}
