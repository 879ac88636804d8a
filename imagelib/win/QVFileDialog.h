#pragma once
// The library's open and save dialogs: the system's file dialog with the
// library's template and hook, up to four option pages, name and extension
// checks, shortcut resolution, a limit on multiple selection, and the last
// format and position remembered per kind.
#include <windows.h>

#include <vector>

#include "imagelib/core/ImageFile.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/Text.h"
#include "imagelib/win/PageNotice.h"
#include "imagelib/win/W32FileDialog.h"

class TARVLIB_API QVFileDialog : public W32FileDialog {
public:
    // Private messages the dialog posts to its hook window.
    enum : UINT {
        kSelectPages = WM_USER + 100,
        kSaveState = WM_USER + 101,
        kSwitchPages = WM_USER + 102,
        kFolderChanged = WM_USER + 103,
        kFileSelected = WM_USER + 104,
        kShowError = WM_USER + 105,
        kTestHook = WM_USER + 110,
    };
    enum : int { kErrInvalidName = 12290, kErrTooMany = 12291 };
    static constexpr int kMaxFiles = 4096;   // a larger request is capped
    static constexpr int kSlots = 4;

    // What a dialog kind remembers for the next one in the process.
    struct Memory {
        int index = -1;
        POINT position{INT32_MIN, INT32_MIN};
    };

    QVFileDialog(ImageFile& list, const char* templateName, bool save);
    ~QVFileDialog() override;

    // Runs the dialog; the number of files chosen, 0 when cancelled.
    int run(HWND owner, const ImageLIB::FileDlg& request, ImageLIB::FileBuf& files);

    virtual LRESULT onInitDone();
    virtual LRESULT onTypeChange(const char* file, int index);
    virtual LRESULT onSelChange(const char* file, int count);
    virtual LRESULT onFolderChange(const char* folder);
    virtual LRESULT onFileOk(int count);
    virtual LRESULT onHelp() { return 0; }
    virtual LRESULT onShareViolation() { return 0; }
    virtual LRESULT selectPages(int index);
    virtual LRESULT saveState(int index);
    virtual LRESULT switchPages(int index);
    virtual LRESULT folderChanged(int index, const char* folder);
    virtual LRESULT fileSelected(int index, const char* file);
    virtual LRESULT showError(int index, int code);

    // The state tests look at.
    bool isSave() const { return save_; }
    int currentFormat() const { return format_; }
    int currentFilter() const { return filter_; }
    int selectedCount() const { return count_; }
    const char* currentFile() const { return file_; }
    const char* currentFolder() const { return folder_; }
    const char* defaultExt() const { return defExt_; }
    iIMGIO::DLGUI* page(int slot) const { return pages_[slot]; }
    HWND pageWindow(int slot) const { return pageWnd_[slot]; }
    POINT pageOrigin(int slot) const { return origin_[slot]; }
    ImageFile& list() const { return *list_; }
    const char* title() const;
    // The file-name box: edt1, or the combo box of systems without it.
    HWND nameBox() const;
    // Sets the file-name box's text.
    void setNameText(const char* text);
    // Parses the selection text into the name buffer; answers the count of names.
    int readSelection();
    const char* firstName() const { return first_; }

    // Runs a common-dialog notification through the hook's handling, for
    // tests on systems whose dialog does not raise it.
    LRESULT notifyCode(UINT code);

    static Memory& memory(bool save);
    // Tests: a hook run inside the modal loop once the layout is done.
    using TestHook = void (*)(QVFileDialog& dlg, HWND system);
    static TestHook setTestHook(TestHook hook);

protected:
    INT_PTR onInitDialog(const W32Wnd& focus, LPARAM lp) override;
    void onDestroy() override;
    LRESULT onUserMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT onNotify(WPARAM wp, LPARAM lp) override;

    void layout();
    // Sends the page notification to every present page with a window.
    void notifyPages(uint32_t header, tarv::PageNotice* record);
    void fillRecord(tarv::PageNotice& n, int index) const;
    const ImageFile::Entry& entry(int index) const { return list_->entry(index); }
    iIMGIO::DLGINFO* pagesOf(int index, iIMGIO::DLGUI** pages) const;
    void post(UINT msg, WPARAM wp, LPARAM lp) { PostMessageA(wnd_, msg, wp, lp); }
    // The system dialog's OK: a name that makes a path over 259 bytes is
    // refused here, before the system's own handling, which cannot take it.
    static LRESULT CALLBACK systemProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);
    bool namesFit() const;

    ImageFile* list_;
    bool save_;
    HFONT font_ = nullptr;
    HWND owner_ = nullptr;
    int count_ = 0;
    int maxCount_ = 1;
    int entries_ = 0;
    int format_ = 0;
    int filter_ = 0;
    ImageLIB::FileDlg request_;
    std::vector<char> spec_;
    char first_[MAX_PATH] = {};
    char folder_[MAX_PATH] = {};
    char file_[MAX_PATH] = {};
    char defExt_[MAX_PATH] = {};
    iIMGIO::DLGUI* defaults_[kSlots] = {};
    iIMGIO::DLGUI* pages_[kSlots] = {};
    HWND pageWnd_[kSlots] = {};
    POINT origin_[kSlots] = {};
    bool laidOut_ = false;
};

class TARVLIB_API QVOpenFileDialog : public QVFileDialog {
public:
    QVOpenFileDialog(ImageFile& list, const char* templateName = "IDD_0_OPENFILE");
};

class TARVLIB_API QVSaveFileDialog : public QVFileDialog {
public:
    QVSaveFileDialog(ImageFile& list, const char* templateName = "IDD_0_SAVEFILE");
};
