#include "app/shell/TarvDoc.h"

#include "app/imageio/ImageFileOps.h"
#include "app/model/DocumentFile.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/host/WARC.h"
#include "engine/tiles/Err.h"

#include <algorithm>
#include <cstring>

FW_MESSAGES(CTarvDoc)
{
    return {};
}

CTarvDoc::CTarvDoc()
{
    image.document = this;
}

CTarvDoc::~CTarvDoc()
{
    DeleteContents();
}

int CTarvDoc::ParseNewDocParams(const void* block, int length, NewDocParams& out)
{
    out = NewDocParams{};
    // A block of any other length is not one of ours.
    if (!block || length != kNewDocParamsSize)
        return 0;
    int32_t v[8];
    std::memcpy(v, block, sizeof v);
    if (v[5] < 0 || v[5] > 2 || v[7] < 0 || v[7] > 2)
        return 2;
    out.width = std::clamp(v[0], 1, 8000);
    out.height = std::clamp(v[1], 1, 8000);
    out.widthUnit = v[2];
    out.heightUnit = v[3];
    out.resolution = std::clamp(v[4], 1, 2880);
    out.imageType = v[5];
    out.sizePreset = v[6];
    out.background = v[7];
    return 0;
}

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
    return true;
}

bool CTarvDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    CTarvApp* app = getTarvApp();
    NewDocParams p;
    int result = 0;
    if (app && app->newDocApplyParams)
        result = ParseNewDocParams(app->newDocParams, app->newDocParamsLength, p);
    if (result == 2) {
        if (app)
            app->newDocResult = 2;
        return false;
    }
    QV::FBitmapRoot* root = nullptr;
    try {
        root = QV::newDocumentTree(p.width, p.height, false, p.imageType == 1 ? 16 : 8);
    } catch (const QV::Err&) {
        root = nullptr;
    }
    if (!BindNewTree(root)) {
        if (app)
            app->newDocResult = 2;
        return false;
    }
    image.page.dpi = p.resolution;
    readVariant = -1;
    if (app)
        app->newDocResult = 1;
    return true;
}

bool CTarvDoc::OnOpenDocument(const char* path)
{
    readVariant = -1;
    if (isNativeFileName(path))
        return CDocument::OnOpenDocument(path);
    DeleteContents();
    QV::FBitmapRoot* root = nullptr;
    if (!loadImageFile(root, path, true) || !BindNewTree(root))
        return false;
    SetModifiedFlag(false);
    return true;
}

bool CTarvDoc::OnSaveDocument(const char* path)
{
    if (isNativeFileName(path))
        return CDocument::OnSaveDocument(path);
    if (!image.root || !saveImageFile(image.root, path, true))
        return false;
    SetModifiedFlag(false);
    return true;
}

void CTarvDoc::DeleteContents()
{
    if (image.root) {
        QV::FBitmapRoot* old = image.SwapTree(nullptr);
        if (old)
            delete old;
    }
}

void CTarvDoc::Serialize(CArchive& ar)
{
    QV::WARC arc(&ar);
    if (ar.IsStoring()) {
        if (!image.root)
            QV::throwError(QV::ErrStream);
        // The observer is always attached again, also when the write fails.
        image.DetachObserver();
        try {
            writeDocumentVariant(arc, image, 1, nullptr);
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
    if (!readNativeDocument(arc, node, record, variant, false, nullptr, nullptr, &error) || !node)
        QV::throwError(error ? error : QV::ErrStream);
    DeleteContents();
    auto* root = dynamic_cast<QV::FBitmapRoot*>(node);
    if (!root || !image.BindTree(root)) {
        delete node;
        QV::throwError(QV::ErrStream);
    }
    image.page.width = record.width;
    image.page.height = record.height;
    image.page.dpi = record.dpi;
    readVariant = variant;
}
