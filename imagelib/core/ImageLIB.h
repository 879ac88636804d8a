#pragma once
// The library's face towards the program.
#include <cstdint>

#include "imagelib/core/IMGIO.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/core/Records.h"
#include "imagelib/core/XErr.h"

class DIBmp;

class TARVLIB_API ImageLIB {
public:
    class TARVLIB_API Err : public iXERR {
    public:
        // A null message takes the standard text; code 6000 never has one.
        Err(int32_t code, const char* msg = nullptr);
        ~Err() override;
    };

    // A reader met a declared size beyond its format's own limits (it then
    // fails as unsupported, as before): noted for the load under way on this
    // thread, which tells it as too large when its receiver cannot take it.
    static void noteDeclaredSize(int64_t width, int64_t height);

    // The caller's extra formats: a count and that many handlers.
    struct FileIO {
        int32_t count = 0;
        iIMGIO** handlers = nullptr;
    };

    // A file dialog's request.
    struct FileDlg {
        int32_t value0 = 0;            // copied into every option record's head
        int32_t value1 = 0;
        int32_t maxFiles = 1;          // 1 or less: single selection
        const char* title = nullptr;   // null: the default title
        const char* folder = nullptr;  // initial folder or null
        const char* file = nullptr;    // initial file name or null
    };

    // Names chosen in a file dialog: one full path, or a folder followed by
    // names, double-zero ended.
    class TARVLIB_API FileBuf {
    public:
        FileBuf(int32_t size = 260);
        ~FileBuf();
        FileBuf(const FileBuf&) = delete;
        FileBuf& operator=(const FileBuf&) = delete;
        int num() const;
        int operator()();
        // The i-th chosen path; an index outside the list gives "".
        const char* operator[](int i);
        char* list() { return list_; }
        // Replaces the block by a cleared one of size bytes; false (block
        // kept) when it cannot be had.
        bool reset(int32_t size);
        int32_t capacity() const { return capacity_; }

    private:
        int32_t count_ = 0;
        char* list_ = nullptr;
        int32_t capacity_ = 0;
        char current_[260] = {};
    };

    // How a scan is driven; taken by the scanner's open and acquire, which
    // ignore it.
    enum METHOD : int { METHOD_DEFAULT = 0 };

    static const Rect MaxRect;
    static const Rect MinRect;

    ImageLIB();
    ~ImageLIB();

    int load(const char* name, iPIXIO& sink, const FileIO& formats, int useBuiltins);
    // Header only: 1 when the file exists, has a format and its header
    // reads, else 0; never throws.
    int load(const char* name, ImgFileInfo_t& info, const FileIO& formats, int useBuiltins);
    int load(const char* name, DIBmp& dib, const FileIO& formats, int useBuiltins);
    int save(const char* name, iPIXIO& source, const FileIO& formats, int useBuiltins);
    int save(const char* name, DIBmp& dib, const FileIO& formats, int useBuiltins);
    // The file dialogs: the number of chosen files, 0 when cancelled.
    // owner is the caller's window (opaque here).
    int openDlg(void* owner, const FileDlg& request, FileBuf& files, const FileIO& formats, int useBuiltins);
    int saveDlg(void* owner, const FileDlg& request, FileBuf& files, const FileIO& formats, int useBuiltins);
    int rotate(int, int, double, Rect, Rect);
    int affine(int, int, Point*, Rect, Rect);
    int resize(int, int, Rect, Rect);
};

class TARVLIB_API VUZ32EDA {
public:
    static constexpr int kVersion = 53;
    static bool Init(int version);
    static bool Exit();
};
