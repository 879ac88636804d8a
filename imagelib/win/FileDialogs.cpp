// The dialogs behind ImageLIB::openDlg and ImageLIB::saveDlg.
#include "imagelib/core/Pages.h"
#include "imagelib/win/QVFileDialog.h"
#include "imagelib/win/W32Api.h"

namespace tarv {

// Runs the save dialog when save is nonzero, else the open dialog, and returns the result of its
// run.
int runFileDialog(int save, void* owner, const ImageLIB::FileDlg& request, ImageLIB::FileBuf& files,
                  ImageFile& list)
{
    HWND wnd = static_cast<HWND>(owner);
    int n;
    if (save) {
        QVSaveFileDialog dlg(list);
        n = dlg.run(wnd, request, files);
    } else {
        QVOpenFileDialog dlg(list);
        n = dlg.run(wnd, request, files);
    }
    // Comes after the dialog object's scope has ended, so its destructor has already run.
    W32DrainMessages(wnd, 20);
    return n;
}

} // namespace tarv
