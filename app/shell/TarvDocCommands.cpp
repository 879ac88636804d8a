// The document's geometry commands (resolution, image size, crop, trim,
// turns and mirrors) and its layer files (load layers, save layer). Each
// geometry change is one engine Aid and so one undo step.
#include "app/shell/TarvDoc.h"

#include "document/imageio/ImageFileOps.h"
#include "document/AppGlobals.h"
#include "document/AppHooks.h"
#include "document/TreeOps.h"
#include "document/TvkPinsel.h"
#include "document/TvkUndoDocument.h"
#include "document/dialogs/DocGeometry.h"
#include "document/win/DocumentFileWin.h"
#include "app/shell/CBmpFileLoadIo.h"
#include "document/win/FileNames.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/dialogs/CEditSizeDlg.h"
#include "app/shell/dialogs/CEditSizeDpiDlg.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/Err.h"
#include "engine/tools/aids/AidDoc.h"
#include "engine/tools/aids/AidTree.h"
#include "framework/App.h"
#include "resources/TarvResource.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

TvkPinsel* docEngine()
{
    CTarvMainFrame* frame = getMainFrame();
    return frame ? &frame->engine : nullptr;
}

struct FileCommand {
    unsigned saved;
    explicit FileCommand(unsigned id) : saved(currentFileCommand) { currentFileCommand = id; }
    ~FileCommand() { currentFileCommand = saved; }
};

void repaintMainWindow()
{
    if (CTarvMainFrame* frame = getMainFrame())
        if (frame->GetSafeHwnd())
            frame->UpdateWindow();
}

// The layer group of a document tree: the root's first child.
QV::FBitmap* treeLayerGroup(QV::FBitmapRoot* root)
{
    return root && root->count() > 0 ? (*root)[0] : nullptr;
}

// A size dialog's state of the document: its pixel size and resolution.
template <class State>
State documentSizeState(const DocImage& image)
{
    State state;
    state.width = image.root->width;
    state.height = image.root->height;
    state.resolution = image.page.dpi > 0 ? image.page.dpi : 72;
    return state;
}

// A size dialog's run from `state`: a block is ours only at its exact
// length; `beforeShow` runs once the values are in; the final values are
// written back into a block of the record's size.
template <class Dialog, class State, class BeforeShow>
int runSizeDialog(Dialog& dialog, const State& state, bool showDialog, bool writeBack, void* block, int length,
                  BeforeShow beforeShow)
{
    dialog.FromState(state);
    if (length != 0 && (!block || !dialog.SetStateData(block, uint32_t(length))))
        return CTarvDoc::Failed;
    beforeShow();
    if (showDialog && dialog.DoModal() != IDOK)
        return CTarvDoc::Cancelled;
    if (writeBack && block && length == int(State::kSize))
        dialog.GetStateData(block, uint32_t(length));
    return CTarvDoc::Done;
}

} // namespace

bool CTarvDoc::GeometryAllowed() const
{
    TvkPinsel* engine = docEngine();
    // The Aid changes the engine's root, which must be this document's.
    return engine && !busy && image.root && engine->root() == image.root;
}

bool CTarvDoc::RunDocumentAid(QV::Pinsel::Aid* aid)
{
    std::unique_ptr<QV::Pinsel::Aid> owned(aid);
    TvkPinsel* engine = docEngine();
    if (!engine || !GeometryAllowed())
        return false;
    const TvkUndoBase* before = image.undo.newest();
    const int w = image.root->width, h = image.root->height;
    engine->startAid(owned.release());
    // Inside an open group the record goes to the group: the size tells.
    return image.undo.newest() != before || image.root->width != w || image.root->height != h;
}

void CTarvDoc::AfterGeometryChange(bool fitViews)
{
    if (QV::FBitmap* group = image.layerGroup()) {
        image.page.width = group->width;
        image.page.height = group->height;
    }
    resetCaches(true);
    resetCaches(false);
    for (CView* v : GetViews())
        if (auto* view = dynamic_cast<CTarvView*>(v)) {
            // A first fit may leave scroll bars the fitted size no longer
            // needs; the second one sees the client without them.
            if (fitViews && view->DoFitWindow() == 1)
                view->DoFitWindow();
            view->UpdateScrollBars();
            view->UpdateTitle();
        }
}

void CTarvDoc::FollowUndoneGeometry(int width, int height)
{
    const QV::FBitmap* root = image.root;
    if (!root || (root->width == width && root->height == height))
        return;
    AfterGeometryChange(root->width == height && root->height == width);
}

int CTarvDoc::ResizeCanvas(int left, int top, int right, int bottom)
{
    int result = Failed;
    if (GeometryAllowed()) {
        // The canvas as it is (a picture without margins to trim): nothing
        // changes, so no step and no changed document.
        if (left == 0 && top == 0 && right == image.root->width && bottom == image.root->height)
            return Done;
        repaintMainWindow();
        CWaitCursor wait;
        if (RunDocumentAid(new QV::Pinsel::AidDocSize(&image, right - left, bottom - top, -left, -top)))
            result = Done;
    }
    AfterGeometryChange(false);
    return result;
}

int CTarvDoc::ChangeImageSize(bool showDialog, bool writeBack, void* block, int length)
{
    if (!GeometryAllowed())
        return Failed;
    CEditSizeDlg dialog(getMainFrame());
    dialog.UseSavedState(true, true);
    EditSizeState state = documentSizeState<EditSizeState>(image);
    // The stored units and anchor stay; the size is the document's.
    state.anchor = dialog.anchor;
    state.widthUnit = dialog.widthUnit;
    state.heightUnit = dialog.heightUnit;
    const int run = runSizeDialog(dialog, state, showDialog, writeBack, block, length, [&] {
        dialog.currentWidth = image.root->width;
        dialog.currentHeight = image.root->height;
    });
    if (run != Done)
        return run;
    const EditSizeState s = dialog.State();
    const int ow = image.root->width, oh = image.root->height;
    if (s.width != ow || s.height != oh) {
        const docgeometry::Box b = docgeometry::anchoredCanvas(s.anchor, ow, oh, s.width, s.height);
        if (ResizeCanvas(b.left, b.top, b.right, b.bottom) != Done)
            return Failed;
    }
    RecordMacroStep(ID_DOC_IMAGE_SIZE, &dialog);
    return Done;
}

int CTarvDoc::ChangeResolution(bool showDialog, bool writeBack, void* block, int length)
{
    if (!GeometryAllowed())
        return Failed;
    CEditSizeDpiDlg dialog(getMainFrame());
    dialog.UseSavedState(true, true);
    EditSizeDpiState state = documentSizeState<EditSizeDpiState>(image);
    state.widthUnit = state.heightUnit = 0;
    state.keepProportions = 1;
    state.keepPixelSize = 0;
    const int run = runSizeDialog(dialog, state, showDialog, writeBack, block, length, [] {});
    if (run != Done)
        return run;
    const EditSizeDpiState s = dialog.State();
    const int oldDpi = state.resolution;
    repaintMainWindow();
    CWaitCursor wait;
    const docgeometry::ResolutionChange change = docgeometry::resolutionChange(
        image.root->width, image.root->height, oldDpi, s.width, s.height, s.resolution);
    TvkPinsel* engine = docEngine();
    switch (change.kind) {
    case docgeometry::ResolutionChange::Nothing:
        break;
    case docgeometry::ResolutionChange::ResolutionOnly:
        engine->pushRecord(&image, new TvkUndoDpi(&image, oldDpi));
        break;
    case docgeometry::ResolutionChange::SizeOnly:
        if (!RunDocumentAid(new QV::Pinsel::AidDocScale(&image, change.scaleX, change.scaleY)))
            return Failed;
        break;
    case docgeometry::ResolutionChange::Both: {
        // One step undoes both: the scale's own group closes inside ours.
        engine->undoGroup(&image, true);
        const bool scaled = RunDocumentAid(new QV::Pinsel::AidDocScale(&image, change.scaleX, change.scaleY));
        if (scaled)
            engine->pushRecord(&image, new TvkUndoDpi(&image, oldDpi));
        engine->undoGroup(&image, false);
        if (!scaled)
            return Failed;
        break;
    }
    }
    image.page.dpi = s.resolution;
    AfterGeometryChange(false);
    RecordMacroStep(ID_DOC_RESOLUTION, &dialog);
    return Done;
}

int CTarvDoc::TrimMargins()
{
    if (!GeometryAllowed())
        return Failed;
    repaintMainWindow();
    CWaitCursor wait;
    // A group covers its whole canvas: what its layers cover is the content.
    QV::FBitmap* group = image.layerGroup();
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (int i = 0; group && i < group->count(); ++i) {
        QV::Rect r;
        getContentBounds((*group)[i], r);
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        if (!any) {
            left = r.left, top = r.top, right = r.right, bottom = r.bottom;
            any = true;
            continue;
        }
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
    if (!any)
        return Failed;
    return ResizeCanvas(left, top, right, bottom);
}

int CTarvDoc::CropToSelection()
{
    TvkPinsel* engine = docEngine();
    if (!GeometryAllowed())
        return Failed;
    repaintMainWindow();
    CWaitCursor wait;
    std::unique_ptr<QV::FBitmap> mask(engine->copySelectionMask());
    if (!mask)
        return Failed;
    QV::Rect content;
    mask->getContentRect(content, 0);
    if (!content.isSet())
        return Failed;
    const docgeometry::Box b = docgeometry::cropBox(content.left, content.top, content.right, content.bottom,
                                                    image.root->width, image.root->height);
    mask.reset();
    if (b.empty())
        return Failed;
    return ResizeCanvas(b.left, b.top, b.right, b.bottom);
}

int CTarvDoc::RotateDocument(int turns)
{
    if (turns < 1 || turns > 3 || !GeometryAllowed())
        return Failed;
    repaintMainWindow();
    CWaitCursor wait;
    if (!RunDocumentAid(new QV::Pinsel::AidDocRot90(&image, turns)))
        return Failed;
    AfterGeometryChange(turns != 2);
    return Done;
}

int CTarvDoc::MirrorDocument(bool leftRight)
{
    if (!GeometryAllowed())
        return Failed;
    repaintMainWindow();
    CWaitCursor wait;
    if (!RunDocumentAid(new QV::Pinsel::AidDocRev(&image, leftRight, !leftRight)))
        return Failed;
    AfterGeometryChange(false);
    return Done;
}

int CTarvDoc::InsertLoadedLayers(QV::FBitmapRoot* tree)
{
    TvkPinsel* engine = docEngine();
    QV::FBitmap* group = image.currentGroup;
    QV::FBitmap* from = treeLayerGroup(tree);
    if (!engine || !group || !from || from->count() == 0)
        return Failed;
    const int active = image.activeLayer;
    const bool append = active >= group->count() - 1;
    const int n = from->count();
    int added = 0;
    // One command, one undo step: every Aid's record goes into this group.
    engine->undoGroup(&image, true);
    bool failed = false;
    try {
        for (int i = 0; i < n; ++i) {
            QV::FBitmap* layer = (*from)[0];
            std::unique_ptr<QV::Pinsel::Aid> aid;
            if (append)
                aid.reset(new QV::Pinsel::AidTreeAdd(&image, group, layer));
            else
                aid.reset(new QV::Pinsel::AidTreeIns(&image, group, layer, active + 1 + i));
            // Detached only now: from here the Aid owns the layer, and frees
            // it when the tree refuses it.
            from->removeChildAt(0, false);
            const int before = group->count();
            engine->startAid(aid.release());
            if (group->count() == before)
                break;
            ++added;
        }
    } catch (const QV::Err&) {
        failed = true;
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    engine->undoGroup(&image, false);
    if (added == 0)
        return Failed;
    SetModifiedFlag(true);
    try {
        // The layer book shows the loaded layer as chosen; without it the
        // document alone takes it.
        BookPanelHook* book = appHooks().bookPanel;
        if (!book || !book->selectLayer(&image, active + 1))
            image.SelectTarget(active + 1, image.activeChannel);
    } catch (const QV::Err&) {
        // The layers are in; the old target stays chosen.
    }
    return !failed && added == n ? Done : Failed;
}

int CTarvDoc::LoadLayers(bool showDialog, char* path, bool returnName)
{
    // Any allocation may fail, the name's copies too: nothing leaves.
    try {
        return LoadLayersFrom(showDialog, path, returnName);
    } catch (const QV::Err&) {
        return Failed;
    } catch (const std::bad_alloc&) {
        return Failed;
    }
}

int CTarvDoc::LoadLayersFrom(bool showDialog, char* path, bool returnName)
{
    FileCommand command(ID_FILE_LOAD_LAYERS);
    if (busy || !image.root || !image.currentGroup || !docEngine())
        return Failed;
    CTarvApp* app = getTarvApp();
    std::string file = path && *path ? std::string(path) : std::string();
    if (showDialog) {
        CBmpFileLoadIo dialog;
        dialog.setTitle("ﾚｲﾔ読み込み");
        dialog.setInitialPath(!file.empty() ? file.c_str() : app ? app->settings.loadDir.c_str() : "");
        if (dialog.run() < 1 || !dialog.fileName(0))
            return Cancelled;
        file = dialog.fileName(0);
        if (app)
            app->settings.loadDir = dialog.folder();
    }
    if (file.empty())
        return Failed;
    // Read beside the document: its path, header, variants and title stay.
    std::unique_ptr<QV::FBitmap> tree;
    try {
        if (isNativeFileName(file.c_str())) {
            QV::FBitmap* node = nullptr;
            DocumentRecord record;
            int variant = 1;
            readDocumentFile(file.c_str(), node, record, variant, false);
            tree.reset(node);
        } else {
            QV::FBitmapRoot* root = nullptr;
            if (loadImageFile(root, file.c_str(), true))
                tree.reset(root);
        }
        if (!tree)
            return Failed;
        // A lone layer or the three-group design layout becomes a document tree.
        if (tree->type() != QV::FBitmap::TypeRoot || !isIrregularRoot(tree.get()))
            tree.reset(normalizeLoadedTree(tree.release()));
        auto* root = dynamic_cast<QV::FBitmapRoot*>(tree.get());
        if (!root)
            return Failed;
        const int dw = image.root->width, dh = image.root->height;
        if (root->width != dw || root->height != dh) {
            const docgeometry::Box f = docgeometry::layerLoadFrame(dw, dh, root->width, root->height);
            QV::Rect r;
            r.set(f.left, f.top, f.right, f.bottom, false);
            if (!resizeTreeWithTempEngine(root, r))
                return Failed;
        }
        const int result = InsertLoadedLayers(root);
        tree.reset();
        UpdateViewTitles();
        if (result != Done)
            return result;
    } catch (const QV::Err&) {
        return Failed;
    } catch (const std::bad_alloc&) {
        return Failed;
    }
    CopyOut(path, returnName, file);
    RecordFileStep(ID_FILE_LOAD_LAYERS, file.c_str());
    return Done;
}

int CTarvDoc::SaveLayer(bool showDialog, char* path, bool returnName)
{
    FileCommand command(ID_FILE_SAVE_LAYER);
    if (!image.activeLayerNode())
        return Failed;
    struct Mode {
        int& mode;
        explicit Mode(int& m) : mode(m) { mode = 1; }
        ~Mode() { mode = 0; }
    } layerOnly(layerSaveMode);
    // The document stays as it was: its path, its title, its state.
    const bool modified = IsModified();
    const int result = WriteWithDialog("ﾚｲﾔ保存", false, showDialog, path, returnName, -1);
    SetModifiedFlag(modified);
    return result;
}

// Menu handlers (the other geometry commands are recorded commands of the
// message map): resolution, image size and load layers record themselves.

void CTarvDoc::OnResolution() { ChangeResolution(true, false, nullptr, 0); }
void CTarvDoc::OnImageSize() { ChangeImageSize(true, false, nullptr, 0); }

void CTarvDoc::OnLoadLayers()
{
    char path[kPathBlockSize] = {};
    LoadLayers(true, path, true);
}

void CTarvDoc::OnSaveLayer()
{
    char path[kPathBlockSize] = {};
    if (SaveLayer(true, path, true) == Done)
        RecordFileStep(ID_FILE_SAVE_LAYER, path);
}

void CTarvDoc::OnUpdateGeometry(CCmdUI* ui) { ui->Enable(GeometryAllowed()); }

void CTarvDoc::OnUpdateCrop(CCmdUI* ui)
{
    TvkPinsel* engine = docEngine();
    ui->Enable(GeometryAllowed() && engine->hasSelectionOrPath());
}

void CTarvDoc::OnUpdateLayerFile(CCmdUI* ui) { ui->Enable(!busy); }
