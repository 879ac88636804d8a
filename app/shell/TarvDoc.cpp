/*
 * Keeps one document's image tree, page and file variant, and creates, opens, saves, reverts,
 * duplicates and converts it. Native files are opened and saved through the framework and
 * Serialize, other names through the image loader and writer; new and duplicated trees enter
 * through OnNewDocument. saveType is set just before a write for Serialize to read and goes back
 * to 1 afterwards, while saveKind remembers the variant for the next plain save. Revert and the
 * depth conversion prepare the new tree completely before they swap it in, with resetCaches called
 * before and after the swap.
 */
#include "app/shell/TarvDoc.h"

#include "document/imageio/ImageFileOps.h"
#include "document/AppGlobals.h"
#include "document/FileMessage.h"
#include "document/win/DocumentFileWin.h"
#include "app/shell/RecordedCommand.h"
#include "app/shell/CBmpFileSaveIo.h"
#include "document/win/FileNames.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/dialogs/CNewDocSizeDlg.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/BlockStore.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/geometry/path/Basis.h"
#include "engine/host/WARC.h"
#include "engine/tiles/Err.h"
#include "framework/App.h"
#include "resources/TarvResource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char kLoadCaption[] = "ﾌｧｲﾙ読み込み";
const char kUnreadable[] = "このファイルは読み込めません。";

// Sets the file command id for the length of one command.
struct FileCommandScope {
    unsigned saved;
    // The old id comes back on each way out, early returns included. Scopes nest: when Save passes
    // on to SaveAs, the id is that of Save As until it returns, then that of Save again.
    explicit FileCommandScope(unsigned id) : saved(currentFileCommand) { currentFileCommand = id; }
    ~FileCommandScope() { currentFileCommand = saved; }
};

void docShowStop(const char* text)
{
    if (MessageBoxHook* boxes = appHooks().messages)
        boxes->showStop(text, kLoadCaption);
}

bool docAskYes(const char* text) { return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES; }

bool docIsReadOnly(const char* path)
{
    // An empty path or a file that can't be queried counts as read-only too, which sends
    // DoFileSave to its save dialog.
    const DWORD a = path && *path ? ::GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    return a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_READONLY) != 0;
}

// The number of nodes in the layer group.
int docLayerCount(const DocImage& image)
{
    QV::FBitmap* group = image.layerGroup();
    return group ? group->count() : 0;
}

} // namespace

FW_MESSAGES(CTarvDoc)
{
    // RotateDocument counts quarter turns to the right: 1 is right, 2 is 180 degrees and 3 comes
    // out as left.
    return {
        fw::command(fw::ID_FILE_CLOSE, &CTarvDoc::OnFileCloseDoc),
        fw::command(fw::ID_FILE_SAVE, &CTarvDoc::OnSave),
        fw::command(fw::ID_FILE_SAVE_AS, &CTarvDoc::OnSaveAs),
        fw::command(ID_FILE_SAVE_COPY, &CTarvDoc::OnSaveCopy),
        recordedCommand(ID_FILE_REVERT, &CTarvDoc::Revert),
        fw::update(ID_FILE_REVERT, &CTarvDoc::OnUpdateRevert),
        recordedCommand(ID_DOC_DUPLICATE, &CTarvDoc::Duplicate),
        recordedCommand(ID_DOC_DEPTH48, &CTarvDoc::ConvertTo48Bit),
        fw::update(ID_DOC_DEPTH48, &CTarvDoc::OnUpdateConvert48),
        recordedCommand(ID_DOC_DEPTH24, &CTarvDoc::ConvertTo24Bit),
        fw::update(ID_DOC_DEPTH24, &CTarvDoc::OnUpdateConvert24),
        fw::command(ID_DOC_RESOLUTION, &CTarvDoc::OnResolution),
        fw::command(ID_DOC_IMAGE_SIZE, &CTarvDoc::OnImageSize),
        recordedCommand(ID_DOC_CROP, &CTarvDoc::CropToSelection),
        recordedCommand(ID_DOC_TRIM, &CTarvDoc::TrimMargins),
        recordedCommand<CTarvDoc>(ID_DOC_ROTATE180, [](CTarvDoc& d) { return d.RotateDocument(2); }),
        recordedCommand<CTarvDoc>(ID_DOC_ROTATE_LEFT, [](CTarvDoc& d) { return d.RotateDocument(3); }),
        recordedCommand<CTarvDoc>(ID_DOC_ROTATE_RIGHT, [](CTarvDoc& d) { return d.RotateDocument(1); }),
        recordedCommand<CTarvDoc>(ID_DOC_MIRROR, [](CTarvDoc& d) { return d.MirrorDocument(true); }),
        recordedCommand<CTarvDoc>(ID_DOC_FLIP, [](CTarvDoc& d) { return d.MirrorDocument(false); }),
        fw::update_range(ID_DOC_RESOLUTION, ID_DOC_IMAGE_SIZE, &CTarvDoc::OnUpdateGeometry),
        fw::update(ID_DOC_CROP, &CTarvDoc::OnUpdateCrop),
        fw::update(ID_DOC_TRIM, &CTarvDoc::OnUpdateLayerFile),
        fw::update_range(ID_DOC_ROTATE180, ID_DOC_FLIP, &CTarvDoc::OnUpdateGeometry),
        fw::command(ID_FILE_LOAD_LAYERS, &CTarvDoc::OnLoadLayers),
        fw::command(ID_FILE_SAVE_LAYER, &CTarvDoc::OnSaveLayer),
        fw::update(ID_FILE_LOAD_LAYERS, &CTarvDoc::OnUpdateLayerFile),
        fw::command(fw::ID_FILE_PAGE_SETUP, &CTarvDoc::OnPageSetup),
        fw::update(fw::ID_FILE_PAGE_SETUP, &CTarvDoc::OnUpdatePageSetup),
    };
}

CTarvDoc::CTarvDoc()
{
    static uint64_t made = 0;
    serial = ++made;
    image.document = this;
    image.owner = this;
    image.views = this;
    image.page = appGlobals().defaultPageProps;
}

CTarvDoc::~CTarvDoc()
{
    DeleteContents();
}

// The new document's parameters as the size dialog's state holds them.
static CTarvDoc::NewDocParams newDocParamsOf(const NewDocSizeState& s)
{
    return CTarvDoc::NewDocParams{s.width, s.height, s.widthUnit, s.heightUnit,
                                  s.resolution, s.imageType, s.sizePreset, s.background};
}

// Returns 2 for a refused block and 0 otherwise. The result is set to defaults first, so a block
// that is neither refused nor read leaves those defaults; a negative length counts as 0.
int CTarvDoc::ParseNewDocParams(const void* block, int length, NewDocParams& out)
{
    out = NewDocParams{};
    NewDocSizeState s;
    // A block of any other length is not one of ours.
    const StateRead read = s.read(block, size_t(std::max(length, 0)));
    if (read == StateRead::Refused)
        return 2;
    if (read != StateRead::Ok)
        return 0;
    out = newDocParamsOf(s);
    return 0;
}

// Takes over root in both outcomes: a tree that can't be bound is deleted here, so callers must
// not use or free it after false. On success the page size comes from the tree, and depth is 2 if
// its deepest channel has 16 bits, else 1.
bool CTarvDoc::BindNewTree(QV::FBitmapRoot* root)
{
    if (!root)
        return false;
    if (!image.BindTree(root)) {
        delete root;
        return false;
    }
    image.page.width = root->width;
    image.page.height = root->height;
    image.depth = QV::maxChannelDepth(root) == 16 ? 2 : 1;
    return true;
}

// A pending tree comes first; without one, the dialog's saved state is used, with a given
// parameter block laid over it. newDocResult tells the outcome: 1 for a made document, 0 for a
// cancelled dialog, 2 for a refused block or a tree that couldn't be built or bound.
bool CTarvDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    CTarvApp* app = getTarvApp();
    AppGlobals& globals = appGlobals();
    image.page = globals.defaultPageProps;
    // A tree handed over (duplicate) becomes the document as it is.
    if (globals.pendingBitmap) {
        QV::FBitmapRoot* root = globals.pendingBitmap;
        // Cleared before binding, so a failure can't hand the same tree, by then deleted, to the
        // next new document.
        globals.pendingBitmap = nullptr;
        if (!BindNewTree(root)) {
            if (app)
                app->newDocResult = 2;
            return false;
        }
        if (globals.pendingPageProps)
            image.page = *globals.pendingPageProps;
        // The copied page may describe another size, so the tree's own size goes over it. A
        // pending resolution of 0 or less becomes 72.
        image.page.width = root->width;
        image.page.height = root->height;
        image.page.dpi = globals.pendingDpi > 0 ? globals.pendingDpi : 72;
        image.Activate();
        // Its content is on no disk: closing it must ask.
        SetModifiedFlag(true);
        if (app)
            app->newDocResult = 1;
        return true;
    }
    // The new-document dialog with its saved state; a given block replaces
    // it, a block with a type or background outside the lists refuses.
    CNewDocSizeDlg dialog(getMainFrame());
    dialog.UseSavedState(true, true);
    if (app && app->newDocApplyParams && app->newDocParams) {
        NewDocSizeState given = dialog.State();
        const StateRead read = given.read(app->newDocParams, size_t(std::max(app->newDocParamsLength, 0)));
        if (read == StateRead::Refused) {
            app->newDocResult = 2;
            return false;
        }
        if (read == StateRead::Ok)
            dialog.FromState(given);
    }
    if (app && app->newDocShowDialog) {
        if (dialog.DoModal() != IDOK) {
            app->newDocResult = 0;
            return false;
        }
        // The state is written back only when the caller's block has exactly the size of a state;
        // a shorter one would be overrun.
        if (app->newDocWriteBack && app->newDocParamsLength == int(NewDocSizeState::kSize))
            dialog.GetStateData(app->newDocWriteBack, NewDocSizeState::kSize);
    }
    const NewDocParams p = newDocParamsOf(dialog.State());
    QV::FBitmapRoot* root = nullptr;
    try {
        root = MakeNewDocumentTree(p);
    } catch (const QV::Err&) {
        root = nullptr;
    }
    if (!BindNewTree(root)) {
        if (app)
            app->newDocResult = 2;
        return false;
    }
    // The step is recorded with the dialog, so the chosen values go along, and only when File >
    // New itself is the running command.
    if (currentFileCommand == fw::ID_FILE_NEW)
        if (CTarvApp* a = getTarvApp())
            a->RecordMacroStep(fw::ID_FILE_NEW, &dialog);
    image.page.dpi = p.resolution;
    saveKind = loadedKind = 1;
    if (app)
        app->newDocResult = 1;
    return true;
}

// Type 0 gives 8-bit and type 1 16-bit channels; another type ignores the requested size and gives
// a layered 640 x 480 tree. Background 0 is white, 1 the command panel's back colour, and 2 sets
// the layer's mask to 0 instead of filling it. So 800 x 600 with type 1 and background 2 becomes a
// 16-bit tree with an empty mask. Null means failure; otherwise the caller owns the tree.
QV::FBitmapRoot* CTarvDoc::MakeNewDocumentTree(const NewDocParams& p)
{
    if (p.imageType != 0 && p.imageType != 1)
        return QV::newLayeredDocumentTree(640, 480);
    if (p.background < 0 || p.background > 2)
        return nullptr;
    std::unique_ptr<QV::FBitmapRoot> root(
        QV::newDocumentTree(p.width, p.height, p.background == 2, p.imageType == 1 ? 16 : 8));
    QV::FBitmap* data = root && root->count() > 0 ? (*root)[0] : nullptr;
    QV::FBitmap* layer = data && data->count() > 0 ? (*data)[0] : nullptr;
    if (!layer)
        return nullptr;
    if (p.background == 2) {
        if (!QV::resetMaskAtDepth(layer, 0))
            return nullptr;
    } else {
        QV::Color16 c{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        CTarvMainFrame* frame = getMainFrame();
        // White stays when there is no main frame to ask. The panel's colour is taken without its
        // fourth value, which is set to full.
        if (p.background == 1 && frame) {
            const QV::Color16 back = frame->cmdPanel.BackColor();
            c = QV::Color16{back.r, back.g, back.b, 0xFFFF};
        }
        layer->fill(QV::ChannelValues(c), false);
    }
    layer->setName("新規ﾚｲﾔ");
    return root.release();
}

std::string CTarvDoc::ReadLossText(const DocumentReadLosses& losses)
{
    if (losses.hiddenStrayChildren <= 0 && losses.mappedBlendModes <= 0 && losses.skippedPathFrames <= 0)
        return {};
    std::string text = "このﾌｧｲﾙの一部は読み込めませんでした。";
    char line[96];
    if (losses.mappedBlendModes > 0) {
        std::snprintf(line, sizeof line, "\n未対応の合成ﾓｰﾄﾞを標準にしました: %d", losses.mappedBlendModes);
        text += line;
    }
    if (losses.skippedPathFrames > 0) {
        std::snprintf(line, sizeof line, "\n読めないﾊﾟｽを読み飛ばしました: %d", losses.skippedPathFrames);
        text += line;
    }
    if (losses.hiddenStrayChildren > 0) {
        std::snprintf(line, sizeof line, "\n不明な非表示の要素を削除しました: %d", losses.hiddenStrayChildren);
        text += line;
    }
    return text;
}

bool CTarvDoc::OnOpenDocument(const char* path)
{
    // For a native file the base class reads through Serialize, which fills header, loadedKind and
    // lastReadLosses. The last two are reset first, so a file without losses doesn't report those
    // of the previous one.
    loadedKind = 1;
    lastReadLosses = DocumentReadLosses{};
    AppGlobals& globals = appGlobals();
    if (isNativeFileName(path)) {
        if (!CDocument::OnOpenDocument(path))
            return false;
        image.page = header.page;
        image.page.width = image.root ? image.root->width : header.width;
        image.page.height = image.root ? image.root->height : header.height;
        globals.transferDpi = image.page.dpi;
        saveKind = loadedKind;
        image.Activate();
        // What the read lost is told once; the document opens all the same.
        const std::string lost = ReadLossText(lastReadLosses);
        if (!lost.empty())
            docShowStop(lost.c_str());
        return true;
    }
    // The base class isn't used on this path, so the old content is dropped here, before the
    // loader runs. A file that can't be read leaves the document without a tree.
    DeleteContents();
    QV::FBitmapRoot* root = nullptr;
    if (!loadImageFile(root, path, true) || !BindNewTree(root))
        return false;
    saveKind = 1;
    // The loader leaves the file's resolution in transferDpi; 0 or less becomes 72.
    image.page.dpi = globals.transferDpi > 0 ? globals.transferDpi : 72;
    image.Activate();
    SetModifiedFlag(false);
    return true;
}

bool CTarvDoc::OnSaveDocument(const char* path)
{
    if (isNativeFileName(path))
        return CDocument::OnSaveDocument(path);
    appGlobals().transferDpi = image.page.dpi;
    QV::FBitmap* source = layerSaveMode ? image.activeLayerNode() : image.root;
    if (!source || !saveImageFile(source, path, true))
        return false;
    SetModifiedFlag(false);
    return true;
}

// A failed read gets a message that names the file, with a null path giving an empty name. Failed
// saves keep the framework's report.
void CTarvDoc::ReportSaveLoadException(const char* path, std::exception_ptr e, bool saving)
{
    if (!saving) {
        docShowStop(namedFileMessage(path ? path : "", kUnreadable).c_str());
        return;
    }
    CDocument::ReportSaveLoadException(path, e, saving);
}

void CTarvDoc::DeleteContents()
{
    // Undo records point into the tree: they go first.
    image.undo.clear();
    if (image.root) {
        // The image lets go of the tree before it is deleted, so image.root isn't left dangling. A
        // second call finds no root and skips this.
        QV::FBitmapRoot* old = image.SwapTree(nullptr);
        if (old)
            delete old;
    }
    // The emptied chunks the tile pools keep for the next tiles go back
    // with the document's memory.
    QV::releaseSpareChunks();
}

void CTarvDoc::Serialize(CArchive& ar)
{
    QV::WARC arc(&ar);
    if (ar.IsStoring()) {
        if (!image.root)
            QV::throwError(QV::ErrStream);
        if (layerSaveMode) {
            QV::FBitmap* layer = image.activeLayerNode();
            if (!layer || !writeDocumentToArchive(ar, layer, 1))
                QV::throwError(QV::ErrStream);
            return;
        }
        // The observer is always attached again, also when the write fails.
        image.DetachObserver();
        try {
            switch (saveType) {
            case 0: writeDocumentVariant(arc, image, 0, nullptr); break;
            case 2: writeFrameVariant(arc, image); break;
            case 3: writeDesignVariant(arc, image); break;
            default: writeDocumentVariant(arc, image, 1, nullptr); break;
            }
        } catch (...) {
            image.AttachObserver();
            throw;
        }
        image.AttachObserver();
        return;
    }
    QV::FBitmap* node = nullptr;
    DocumentRecord record;
    int variant = 0;
    int error = 0;
    DocumentReadLosses losses;
    // The file is read completely into locals before DeleteContents runs, so an error up to here
    // leaves this object's tree, header and variant untouched.
    if (!readNativeDocument(arc, node, record, variant, false, nullptr, &losses, &error) || !node)
        QV::throwError(error ? error : QV::ErrStream);
    DeleteContents();
    auto* root = dynamic_cast<QV::FBitmapRoot*>(node);
    // Covers a node that isn't a root as well as a refused tree; in both cases the node still
    // belongs to this function.
    if (!root || !image.BindTree(root)) {
        delete node;
        QV::throwError(QV::ErrStream);
    }
    // A positive override replaces both resolutions in the record before it becomes the header,
    // because OnOpenDocument later copies header.page over image.page.
    const int overrideDpi = appGlobals().openDpiOverride;
    if (overrideDpi > 0)
        record.dpi = record.page.dpi = overrideDpi;
    header = record;
    image.page.width = record.width;
    image.page.height = record.height;
    image.page.dpi = record.dpi;
    image.depth = QV::maxChannelDepth(root) == 16 ? 2 : 1;
    loadedKind = variant;
    lastReadLosses = losses;
}

// Tells whether a file variant can hold the document without loss. A 640 x 480 8-bit document with
// three layers and no path elements fits variants 0, 1 and 3 but not 2, which has room for one
// layer; at 641 x 480 only 0 and 1 remain.
bool CTarvDoc::VariantKeepsAll(int variant) const
{
    QV::FBitmapRoot* root = image.root;
    if (!root)
        return false;
    // Every document has a path; only one with elements has something to lose.
    bool paths = false;
    for (int i = 0; i < root->paths.count(); ++i)
        if (auto* basis = dynamic_cast<QV::FStroke::Basis*>(root->paths[i]); !basis || basis->elementCount() > 0)
            paths = true;
    switch (variant) {
    case 1: return true;
    case 0: return image.depth != 2 && QV::maxChannelDepth(root) != 16 && !paths;
    case 2:
    case 3: {
        // The fixed layouts: one 640 x 480 8-bit picture, or six layers.
        const int layers = docLayerCount(image);
        const int room = variant == 2 ? 1 : 6;
        return root->width == 640 && root->height == 480 && image.depth != 2 && QV::maxChannelDepth(root) != 16 &&
               !paths && layers >= 1 && layers <= room;
    }
    default: return false;
    }
}

// The caller's buffer must hold 260 bytes. Nothing is written without a buffer or without
// returnName.
void CTarvDoc::CopyOut(char* out, bool returnName, const std::string& path)
{
    if (out && returnName)
        copyTextBounded(out, 260, path.c_str(), path.size());
}

void CTarvDoc::UpdateViewTitles()
{
    for (CView* v : GetViews())
        if (auto* view = dynamic_cast<CTarvView*>(v))
            view->UpdateTitle();
}

// With returnName set, path receives the name that was written. It also serves as the suggested
// name if the save turns into SaveAs, so a caller must pass null or an initialised buffer.
int CTarvDoc::Save(char* path, bool returnName)
{
    FileCommandScope command(fw::ID_FILE_SAVE);
    const std::string target = GetPathName().str();
    // A document that the remembered variant would cut down is saved as.
    if (target.empty() || (isNativeFileName(target.c_str()) && !VariantKeepsAll(saveKind)))
        return SaveAs(true, path, returnName);
    // Serialize reads the variant from saveType, so it is set for this one write and put back to 1
    // whether or not the write worked.
    saveType = saveKind;
    const bool ok = DoSave(target.c_str(), true);
    saveType = 1;
    if (!ok)
        return Failed;
    UpdateViewTitles();
    CopyOut(path, returnName, target);
    return Done;
}

bool CTarvDoc::AskSavePath(const char* title, std::string& path, int& kind, int offeredKind)
{
    CBmpFileSaveIo dialog;
    dialog.setTitle(title);
    // The suggested name is the given path if there is one, else the document's own, else the last
    // save folder. path, kind and that folder change only when the dialog is confirmed.
    std::string initial = GetPathName().str();
    if (!path.empty())
        initial = path;
    CTarvApp* app = getTarvApp();
    if (initial.empty() && app)
        initial = app->settings.saveDir;
    dialog.setInitialPath(initial.c_str());
    dialog.setSaveKind(offeredKind);
    if (!dialog.run() || !dialog.fileName())
        return false;
    path = dialog.fileName();
    kind = dialog.saveKind();
    if (app)
        app->settings.saveDir = dialog.folder();
    return true;
}

int CTarvDoc::WriteWithDialog(const char* title, bool replacePath, bool showDialog, char* path, bool returnName,
                              int offeredKind)
{
    // Without the dialog, path is the target and the variant is 1; with it, path is just the
    // suggestion. An empty target fails before anything is written.
    std::string target = path && !showDialog ? std::string(path) : std::string();
    int kind = 1;
    if (showDialog) {
        if (path && *path)
            target = path;
        if (!AskSavePath(title, target, kind, offeredKind)) {
            saveType = 1;
            return Cancelled;
        }
    }
    if (target.empty())
        return Failed;
    // A kind the page left unchosen writes the extensible variant.
    saveType = kind >= 0 && kind <= 3 ? kind : 1;
    const bool ok = DoSave(target.c_str(), replacePath);
    const int written = saveType;
    saveType = 1;
    if (!ok)
        return Failed;
    // Save As remembers the variant just written, so the next plain save uses it again. A copy
    // leaves the remembered variant and the titles alone.
    if (replacePath) {
        saveKind = written;
        UpdateViewTitles();
    }
    CopyOut(path, returnName, target);
    return Done;
}

int CTarvDoc::SaveAs(bool showDialog, char* path, bool returnName)
{
    FileCommandScope command(fw::ID_FILE_SAVE_AS);
    return WriteWithDialog("名前を付けて保存", true, showDialog, path, returnName);
}

int CTarvDoc::SaveCopy(bool showDialog, char* path, bool returnName)
{
    FileCommandScope command(ID_FILE_SAVE_COPY);
    // The document stays as it was: its path, its variant, its state.
    const bool modified = IsModified();
    const int result = WriteWithDialog("複製を保存", false, showDialog, path, returnName);
    // A successful write to an image file clears the flag in OnSaveDocument even for a copy, so
    // the earlier value is put back after any result.
    SetModifiedFlag(modified);
    return result;
}

bool CTarvDoc::DoFileSave()
{
    const std::string target = GetPathName().str();
    // Saved from the close question, the save is a step like any other.
    if (!docIsReadOnly(target.c_str())) {
        // Save may end in SaveAs under another name, so the step is recorded with the name that
        // came back.
        char path[kPathBlockSize] = {};
        if (Save(path, true) != Done)
            return false;
        RecordFileStep(fw::ID_FILE_SAVE, path);
        return true;
    }
    // A read-only or missing file: the chosen copy, the path unchanged.
    std::string chosen;
    int kind = 1;
    if (!AskSavePath("保存", chosen, kind))
        return false;
    saveType = kind >= 0 && kind <= 3 ? kind : 1;
    const bool ok = DoSave(chosen.c_str(), false);
    saveType = 1;
    if (ok)
        RecordFileStep(ID_FILE_SAVE_COPY, chosen.c_str());
    return ok;
}

void CTarvDoc::OnFileCloseDoc()
{
    FileCommandScope command(fw::ID_FILE_CLOSE);
    // False means that closing was not agreed to: the document stays open and no step is recorded.
    if (!SaveModified())
        return;
    // Recorded before the document (and this object) goes away.
    RecordMacroStep(fw::ID_FILE_CLOSE);
    OnCloseDocument();
}

// Called in pairs around a tree swap: with true before, while the old tree still exists, and with
// false after, also when the swap was refused.
void CTarvDoc::resetCaches(bool release)
{
    for (CView* v : GetViews())
        if (auto* view = dynamic_cast<CTarvView*>(v))
            view->ResetCaches(release);
}

void CTarvDoc::refreshMaskView()
{
    for (CView* v : GetViews())
        if (auto* view = dynamic_cast<CTarvView*>(v)) {
            view->RefreshMaskView();
            view->UpdateTitle();
        }
}

// The file is read before the question is asked, so an unreadable file fails without a prompt. A
// cancelled question frees the new tree and leaves the document's own tree in place.
int CTarvDoc::Revert()
{
    FileCommandScope command(ID_FILE_REVERT);
    const std::string path = GetPathName().str();
    if (path.empty())
        return Failed;
    CWaitCursor wait;
    AppGlobals& globals = appGlobals();
    globals.transferDpi = image.page.dpi;
    std::unique_ptr<QV::FBitmapRoot> tree;
    DocumentRecord record;
    int variant = loadedKind;
    if (isNativeFileName(path.c_str())) {
        QV::FBitmap* node = nullptr;
        readDocumentFile(path.c_str(), node, record, variant, false);
        auto* root = dynamic_cast<QV::FBitmapRoot*>(node);
        if (!root) {
            delete node;
            return Failed;
        }
        tree.reset(root);
        globals.transferDpi = record.page.dpi;
    } else {
        QV::FBitmapRoot* root = nullptr;
        if (!loadImageFile(root, path.c_str(), true))
            return Failed;
        tree.reset(root);
    }
    CString question;
    if (!fw::LoadFrameworkString(IDS_DISCARD_CHANGES, question))
        question = "修正を破棄しますか？";
    if (!docAskYes(question))
        return Cancelled;
    image.page.dpi = globals.transferDpi;
    resetCaches(true);
    // ReplaceTree takes the tree over on success alone. Until then the unique_ptr owns it, which
    // is why release comes after the check.
    if (!image.ReplaceTree(tree.get())) {
        resetCaches(false);
        return Failed;
    }
    tree.release();
    image.depth = QV::maxChannelDepth(image.root) == 16 ? 2 : 1;
    // A native file brings a new header and variant. saveKind follows, so the next save uses the
    // variant found on disk.
    if (isNativeFileName(path.c_str())) {
        header = record;
        loadedKind = saveKind = variant;
    }
    resetCaches(false);
    SetModifiedFlag(false);
    UpdateViewTitles();
    return Done;
}

int CTarvDoc::Duplicate()
{
    if (!image.root)
        return Failed;
    CWaitCursor wait;
    QV::FBitmap* copy = nullptr;
    try {
        copy = QV::copyTree(image.root, -1, -1, -1);
    } catch (const QV::Err&) {
        copy = nullptr;
    }
    auto* root = dynamic_cast<QV::FBitmapRoot*>(copy);
    CTarvApp* app = getTarvApp();
    if (!root || !app) {
        delete copy;
        AfxMessageBox("複製できませんでした。", MB_OK | MB_ICONSTOP);
        return Failed;
    }
    return app->NewDocumentFrom(root, image.page.dpi, image.page) == 1 ? Done : Failed;
}

// Converts a copy of the whole tree and swaps it in, so a failed copy or a refused swap leaves the
// present tree in use. A document already at the target depth fails without a question.
int CTarvDoc::ConvertDepth(int depth)
{
    const int target = depth == 16 ? 2 : 1;
    if (!image.root || image.depth == target)
        return Failed;
    if (!docAskYes(depth == 16 ? "48ﾋﾞｯﾄに変換します。よろしいですか？" : "24ﾋﾞｯﾄに変換します。よろしいですか？"))
        return Cancelled;
    CWaitCursor wait;
    QV::FBitmap* copy = nullptr;
    try {
        copy = QV::copyTree(image.root, -1, -1, depth);
    } catch (const QV::Err&) {
        copy = nullptr;
    }
    auto* root = dynamic_cast<QV::FBitmapRoot*>(copy);
    if (!root) {
        delete copy;
        return Failed;
    }
    resetCaches(true);
    if (!image.ReplaceTree(root)) {
        delete root;
        resetCaches(false);
        return Failed;
    }
    image.SetDepth(target);
    resetCaches(false);
    SetModifiedFlag(true);
    UpdateViewTitles();
    return Done;
}

// The command names count bits per pixel over three channels: 3 x 16 is 48 and 3 x 8 is 24.
int CTarvDoc::ConvertTo48Bit() { return ConvertDepth(16); }
int CTarvDoc::ConvertTo24Bit() { return ConvertDepth(8); }

CString CTarvDoc::QuestionName() const
{
    return GetPathName().IsEmpty() ? CString(kUntitledName) : GetPathName();
}

void CTarvDoc::OnUpdateRevert(CCmdUI* ui) { ui->Enable(!GetPathName().IsEmpty()); }
void CTarvDoc::OnUpdateConvert48(CCmdUI* ui) { ui->SetCheck(image.depth == 2 ? 1 : 0); }
void CTarvDoc::OnUpdateConvert24(CCmdUI* ui) { ui->SetCheck(image.depth == 1 ? 1 : 0); }
