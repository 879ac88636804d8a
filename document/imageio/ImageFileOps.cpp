/*
 * Loads image files into documents and saves flattened documents through ImageLIB, with the QVF
 * handler added to its formats. loadImageFile and saveImageFile wrap the functions that do the
 * work and turn a lack of memory into false. Those drive the library with a FileIO sink that works
 * on a root pointer, and show library errors together with the path. loadImageFileAsRgb takes
 * native files through the document reader and others through loadImageFile, then merges either
 * tree into a single node.
 */
#include "document/imageio/ImageFileOps.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "document/imageio/DocIO.h"
#include "document/imageio/QVFxIO.h"
#include "document/AppHooks.h"
#include "document/DocumentFile.h"
#include "document/FileMessage.h"
#include "document/FileReadArc.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/Err.h"
#include "imagelib/core/ImageLIB.h"

namespace {

const char kLoadTitle[] = "ﾌｧｲﾙ読み込み";
const char kSaveTitle[] = "ﾌｧｲﾙ保存";
const char kUnreadable[] = "このファイルは読み込めません。";
const char kPartlyUnreadable[] = "このﾌｧｲﾙの一部は読み込めませんでした。";

// The caller's format list of one library call: the native handler.
struct NativeFormatList {
    // The list points to entries and entries points to handler, all inside this object. A copy
    // would still point into the original, and the object has to outlive the library call that
    // uses it.
    QVFxIO handler;
    iIMGIO* entries[1] = {&handler};
    ImageLIB::FileIO list;
    NativeFormatList()
    {
        list.count = 1;
        list.handlers = entries;
    }
};

// A load or save names its file: several files may be opened at once, and
// the box says which one a save could not write.
void imageOpsShow(const iXERR& e, bool showErrors, const char* title, const char* path = nullptr)
{
    // An error without text stays silent, as does one raised while no message hook is set.
    const char* text = e.xmsg();
    if (showErrors && text && *text)
        if (MessageBoxHook* boxes = appHooks().messages)
            boxes->showStop(namedFileMessage(path ? path : "", text).c_str(), title);
}

// Lead bytes of two-byte Shift-JIS characters. Their second byte may equal a backslash (0x5C), so
// a scan for separators has to step over it.
bool imageOpsIsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

} // namespace

std::string imageFileBaseName(const char* path)
{
    size_t start = 0, dot = std::string::npos;
    const size_t n = std::strlen(path);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        // A lead byte as the very last byte has no partner and is treated as an ordinary
        // character.
        if (imageOpsIsLead(c) && i + 1 < n) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':') {
            start = i + 1;
            // A dot in a folder name does not count: for "C:\pics.old\a.b.png" the one after
            // "pics" is forgotten here, the last one wins, and the result is "a.b".
            dot = std::string::npos;
        } else if (c == '.') {
            dot = i;
        }
    }
    const size_t end = dot == std::string::npos ? n : dot;
    // A name that begins with its only dot, such as ".png", gives an empty string.
    return std::string(path + start, end > start ? end - start : 0);
}

namespace {
bool loadImageFileInto(QV::FBitmapRoot*& root, const char* path, bool showErrors);
bool saveImageFileFrom(QV::FBitmap* source, const char* path, bool showErrors);
} // namespace

bool isNativeFileName(const char* path)
{
    if (!path)
        return false;
    const size_t n = std::strlen(path);
    if (n < 4)
        return false;
    const char* t = path + n - 3;
    // Folds ASCII letters only, so the result does not depend on the locale.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(t[0]) == 'q' && lower(t[1]) == 'v' && lower(t[2]) == 'f';
}

bool loadImageFile(QV::FBitmapRoot*& root, const char* path, bool showErrors)
{
    // The old value is overwritten, not freed; a caller must not pass a root it still owns.
    root = nullptr;
    try {
        return loadImageFileInto(root, path, showErrors);
    } catch (const std::bad_alloc&) {
        // The sink stores the tree straight into root, so a half-built one may be there when
        // memory runs out.
        delete root;
        root = nullptr;
        return false;
    }
}

namespace {

bool loadImageFileInto(QV::FBitmapRoot*& root, const char* path, bool showErrors)
{
    NativeFormatList formats;
    FileIO sink(nullptr, &root);
    ImageLIB lib;
    try {
        lib.load(path, sink, formats.list, 1);
    } catch (const iXERR& e) {
        // An error can come after setFormat has created the tree. If the sink has already
        // discarded it, root is null and the delete does nothing.
        delete root;
        root = nullptr;
        imageOpsShow(e, showErrors, kLoadTitle, path);
        return false;
    }
    // The library may return without an error and without having announced an image; that counts
    // as a failure, with no message.
    if (!root)
        return false;
    // The picture opens; what the file lacked is told once.
    if (sink.lostData() && showErrors)
        if (MessageBoxHook* boxes = appHooks().messages)
            boxes->showStop(namedFileMessage(path, kPartlyUnreadable).c_str(), kLoadTitle);
    // Only the first layer is renamed after the file; further ones keep the names appendLayer gave
    // them.
    QV::FBitmap* data = root->count() > 0 ? (*root)[0] : nullptr;
    if (data && data->count() > 0 && (*data)[0])
        (*data)[0]->setName(imageFileBaseName(path).c_str());
    return true;
}

} // namespace

// Running out of memory gives false without a message; library errors are shown further down,
// where the path is known.
bool saveImageFile(QV::FBitmap* source, const char* path, bool showErrors)
{
    try {
        return saveImageFileFrom(source, path, showErrors);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

namespace {

bool saveImageFileFrom(QV::FBitmap* source, const char* path, bool showErrors)
{
    if (!source)
        return false;
    std::unique_ptr<QV::FBitmapRoot> temp;
    try {
        // The flattened picture goes directly under a temporary root because the sink's getPix
        // reads the root's first child.
        temp.reset(QV::newDocumentRoot(source->width, source->height));
        if (!temp)
            return false;
        std::unique_ptr<QV::FBitmap> layer(QV::FBitmapRGB::create(source->width, source->height, true, false, 16));
        if (!layer)
            return false;
        const QV::Array<QV::FBitmap*> noMasks;
        layer->mergeFrom(1, source, noMasks, true, false, false, nullptr);
        // The tree takes the layer over first and the unique_ptr lets go afterwards, so a throwing
        // addChild does not lose it.
        temp->addChild(layer.get(), false);
        layer.release();
    } catch (const QV::Err&) {
        return false;
    }
    QV::FBitmapRoot* variable = temp.get();
    NativeFormatList formats;
    FileIO sink(nullptr, &variable);
    ImageLIB lib;
    try {
        lib.save(path, sink, formats.list, 1);
    } catch (const iXERR& e) {
        imageOpsShow(e, showErrors, kSaveTitle, path);
        return false;
    }
    return true;
}

} // namespace

QV::FBitmap* loadImageFileAsRgb(const char* path)
{
    std::unique_ptr<QV::FBitmap> tree;
    if (isNativeFileName(path)) {
        FileReadArc in(path);
        QV::FBitmap* out = nullptr;
        DocumentRecord record;
        int variant = 0;
        // A file that cannot be opened leaves out null and ends in the same message as one that
        // cannot be read.
        if (in.isOpen())
            readNativeDocument(in, out, record, variant, false, nullptr);
        tree.reset(out);
        if (!tree) {
            if (MessageBoxHook* boxes = appHooks().messages)
                boxes->showStop(kUnreadable, kLoadTitle);
            return nullptr;
        }
    } else {
        QV::FBitmapRoot* root = nullptr;
        // loadImageFile shows its own errors here, so no second message follows.
        if (!loadImageFile(root, path, true))
            return nullptr;
        tree.reset(root);
    }
    try {
        // The source tree may have many layers and another depth. It is merged into this one 8-bit
        // node and freed on return; the caller owns the node.
        std::unique_ptr<QV::FBitmap> node(QV::FBitmapRGB::create(tree->width, tree->height, true, false, 8));
        if (!node)
            return nullptr;
        const QV::Array<QV::FBitmap*> noMasks;
        node->mergeFrom(1, tree.get(), noMasks, true, false, false, nullptr);
        return node.release();
    } catch (const QV::Err&) {
        return nullptr;
    }
}
