/*
 * Shows the open dialog and turns a chosen file into a document tree. run comes first, as it fills
 * the list and count that fileName and openFileAt index. A native file brings its own header,
 * while any other image gets a default one with the bitmap's size. A native preload can leave a
 * dpi in the globals, which a later real open puts in place of the file's own.
 */
#include "app/shell/CBmpFileLoadIo.h"

#include "document/imageio/DocIO.h"
#include "document/imageio/ImageFileOps.h"
#include "document/AppGlobals.h"
#include "document/win/DocumentFileWin.h"
#include "document/win/FileNames.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "framework/App.h"
#include "framework/ModalState.h"

#include <cstring>
#include <memory>

namespace {

void* mainWindowHandle()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

} // namespace

CBmpFileLoadIo::CBmpFileLoadIo() : CBmpFileIoBase("開く") {}

void CBmpFileLoadIo::setMaxFiles(int n)
{
    if (n > 0)
        maxFiles_ = n;
}

int CBmpFileLoadIo::run(int)
{
    fillRequest(maxFiles_);
    chosen_ = 0;
    try {
        const HWND owner = fw::ModalState::OwnerFor(static_cast<HWND>(mainWindowHandle()));
        // Lives only for the try block, so the modal state also ends when the library throws.
        fw::ModalState modal(owner);
        chosen_ = library_.openDlg(owner, request_, files_, formats_, 1);
    } catch (const iXERR&) {
        chosen_ = 0;
    }
    // A negative result counts as cancelled, like an exception, so callers see 0 or a real count.
    if (chosen_ < 0)
        chosen_ = 0;
    if (chosen_ > 0) {
        files_();
        takeFolderOf(files_[0]);
    }
    return chosen_;
}

const char* CBmpFileLoadIo::fileName(int i)
{
    if (i < 0 || i >= chosen_)
        return nullptr;
    const char* name = files_[i];
    return name && *name ? name : nullptr;
}

QV::FBitmap* CBmpFileLoadIo::openFileAt(int i)
{
    AppGlobals& globals = appGlobals();
    if (i == kNativePreload) {
        // Here -1 stands for no override. It is set before the load so an earlier preload's dpi
        // cannot linger, and again if the load throws halfway.
        globals.openDpiOverride = -1;
        // Options are preloaded only for a single choice; with several files the override stays at
        // -1.
        const char* only = chosen_ == 1 ? fileName(0) : nullptr;
        if (!only || !isNativeFileName(only))
            return nullptr;
        // The library hands the native load options to the handler, which
        // leaves them in the override; the tree it builds is not wanted.
        QV::FBitmapRoot* thrown = nullptr;
        {
            // The inner block ends sink before the tree it filled is deleted.
            FileIO sink(nullptr, &thrown);
            try {
                library_.load(only, sink, formats_, 1);
            } catch (const iXERR&) {
                globals.openDpiOverride = -1;
            }
        }
        delete thrown;
        return nullptr;
    }
    const char* name = fileName(i);
    if (!name)
        return nullptr;
    if (isNativeFileName(name)) {
        QV::FBitmap* tree = nullptr;
        int variant = 1;
        DocumentRecord record;
        readDocumentFile(name, tree, record, variant, false);
        if (!tree)
            return nullptr;
        // header and documentKind change only once a tree exists, so a failed open keeps the
        // values of the last good one.
        header = record;
        documentKind = variant;
        if (globals.openDpiOverride > 0)
            header.dpi = header.page.dpi = globals.openDpiOverride;
        return tree;
    }
    QV::FBitmapRoot* root = nullptr;
    if (!loadImageFile(root, name, true))
        return nullptr;
    defaultDocumentHeader(header);
    // Size and dpi are held both in the header and in its page, so each pair is set together.
    header.width = header.page.width = root->width;
    header.height = header.page.height = root->height;
    header.dpi = header.page.dpi = globals.transferDpi;
    header.bits = 0;
    documentKind = 1;
    return root;
}

bool askImageFileName(void*, char* out)
{
    CBmpFileLoadIo dialog;
    dialog.setTitle("ﾋﾞｯﾄﾏｯﾌﾟ読み込み");
    // The dialog runs before out is tested, so a null out still shows it and then gives false.
    if (dialog.run() < 1 || !out)
        return false;
    const char* name = dialog.fileName(0);
    if (!name)
        return false;
    copyTextBounded(out, 260, name, std::strlen(name));
    return true;
}
