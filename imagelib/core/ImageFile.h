#pragma once
// The per-call format list and the load and save flows.
#include <cstdint>
#include <vector>

#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/Resize.h"

class TARVLIB_API ImageFile : public iIMGIO {
public:
    // The file dialogs' default pages (Windows only).
    class DEFLoadPreDlg;
    class DEFLoadInfDlg;
    class DEFLoadOptDlg;
    class DEFSaveOptDlg;

    struct Entry {
        int32_t desc = 0;
        iIMGIO* handler = nullptr;
    };

    ImageFile(int mode, const ImageLIB::FileIO& formats, const int* useBuiltins, int withFilters);
    ~ImageFile() override;
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    int findFormat(const char* ext) const;
    const char* extsOf(int entry) const;
    bool hasExt(int entry, const char* ext) const;
    int loadInto(const char* name, iPIXIO& sink);
    int readInfo(const char* name, ImgFileInfo_t& info);
    int saveFrom(const char* name, iPIXIO& source);
    int resetLoadInfos();
    // The file preview's load of one entry whose header is read: from
    // source (the handler itself, or a bitmap it drew) into sink.
    void previewInto(const Entry& e, ImgFileInfo_t& info, iPIXIO& source, iPIXIO& sink, iUI* ui)
    {
        loadTransfer(e, info, sink, source, ui);
    }
    int resetSaveInfos();

    int count() const { return static_cast<int>(entries_.size()); }
    const Entry& entry(int i) const { return entries_[static_cast<size_t>(i)]; }
    const char* filters() const { return filters_.empty() ? "" : filters_.data(); }
    int filterLen() const { return filterLen_; }

    const FMTDESC* loadDesc() override;
    const FMTDESC* saveDesc() override;
    DLGINFO* loadPages(DLGUI** pages, int desc) override;
    DLGINFO* savePages(DLGUI** pages, int desc) override;

    // Passes when the receiver's size is within the negotiated caps; else
    // tells the user and raises ImageLIB::Err 6000.
    static void sizeCheck(iPIXIO& receiver, const PixInfo_t& recvInfo, iPIXIO& sender,
                          const PixInfo_t& sendInfo, const PixCaps_t& caps);

private:
public:
    // The size a reader declared past its format's limit, on this thread.
    struct DeclaredSize {
        bool noted = false;
        int64_t width = 0;
        int64_t height = 0;
    };
    static DeclaredSize& lastDeclaredSize();

private:
    // A declared size past a format's own limit: the size check speaks for
    // it when the receiver's limit is passed too; else it stays unsupported.
    [[noreturn]] static void tooLarge(const DeclaredSize& big, iPIXIO& sink, iPIXIO* reader);
    void loadTransfer(const Entry& e, ImgFileInfo_t& info, iPIXIO& sink, iPIXIO& reader, iUI* ui);
    void saveTransfer(const Entry& e, ImgFileInfo_t& info, iPIXIO& writer, iPIXIO& source, iUI* ui);

    std::vector<Entry> entries_;
    int mode_;
    int filterLen_ = 0;
    std::vector<char> filters_;
    DLGINFO loadInfo_;
    DLGINFO saveInfo_;
    // The file dialogs' default pages (dialog lists on Windows only).
    DLGUI* defaultPages_[4] = {};
};

// One image from reader into sink: the resize stage and the copy stage,
// the copy honouring the reader's orientation (word 9).
TARVLIB_API void runLoadChain(const PixCaps_t& caps, const PixInfo_t& readerInfo, iPIXIO& reader,
                              const PixInfo_t& sinkInfo, iPIXIO& sink, Progress& progress);

namespace tarv {
// The built-in handlers, in table order (BMP, GIF, JPEG, Photo CD, PCX, PNG,
// Photoshop, Targa, TIFF as they exist). Built once, on first use.
struct BuiltinTable {
    int count = 0;
    iIMGIO* handlers[16] = {};
};
TARVLIB_API const BuiltinTable& builtinFormats();
// Test hook: replaces the table (null restores the built-in one).
TARVLIB_API void setBuiltinFormats(const BuiltinTable* table);
} // namespace tarv
