/*
 * Runs the system's open or save dialog with its own hook and option pages, and answers with the
 * number of files chosen. run prepares the OPENFILENAME and starts the modal loop; from there the
 * system's notifications reach onNotify, which updates the filter, folder and file buffers and
 * calls the matching handler. Handlers mostly post private messages to the hook window, and
 * onUserMessage does that work once the notification is over. Pages learn of changes through
 * notifyPages, while format_, the entry in use, ties the steps together. layout must run before
 * the first pages are placed.
 */
#include "imagelib/win/QVFileDialog.h"

#include <commctrl.h>

#include <dlgs.h>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstring>

#include "imagelib/core/host.h"
#include "imagelib/win/FitSystemLabels.h"
#include "imagelib/win/W32Api.h"
#include "imagelib/wincore/EntryChoice.h"
#include "imagelib/wincore/SelectionText.h"

using w32labels::fitSystemLabels;
using w32labels::moveRect;
using w32labels::rectIn;

namespace {
// Controls of the library's templates.
enum : int {
    kUpperFrame = 1041,
    kLowerFrame = 2001,
    kPreviewSpot = 1050,
    kInfoSpot = 2000,
    kOptionsSpot = 1072,
    kOkSpot = 1048,
    kCancelSpot = 1049,
};

QVFileDialog::Memory gOpenMemory;   // what the last dialog of each kind left
QVFileDialog::Memory gSaveMemory;
QVFileDialog::TestHook gTestHook = nullptr;

// Copies at most size - 1 bytes and ends the text with a zero; a null source gives an empty
// string. With a size of 260, 259 bytes are kept. size must be at least 1, as size - 1 would wrap
// at 0.
void copyBounded(char* dst, const char* src, size_t size)
{
    if (!src) {
        dst[0] = 0;
        return;
    }
    size_t n = strnlen(src, size - 1);
    std::memcpy(dst, src, n);
    dst[n] = 0;
}
} // namespace

QVFileDialog::Memory& QVFileDialog::memory(bool save) { return save ? gSaveMemory : gOpenMemory; }

QVFileDialog::TestHook QVFileDialog::setTestHook(TestHook hook) { return std::exchange(gTestHook, hook); }

QVFileDialog::QVFileDialog(ImageFile& list, const char* templateName, bool save)
    : W32FileDialog(templateName), list_(&list), save_(save)
{
    font_ = W32CreateFont("ＭＳ ゴシック", 9);
    entries_ = list.count();
    ofn_.Flags = OFN_EXPLORER | OFN_ENABLEHOOK;
    ofn_.lpfnHook = reinterpret_cast<LPOFNHOOKPROC>(&W32Dialog::hookProc);
    // The cast to W32Dialog* comes before the cast to a number, so the number holds the address of
    // that base part.
    ofn_.lCustData = reinterpret_cast<LPARAM>(static_cast<W32Dialog*>(this));
    ofn_.nFilterIndex = DWORD(filter_ + 1);
    spec_.assign(MAX_PATH, 0);
    // The list must hold at least one entry. The pages of its last entry become the defaults that
    // switchPages uses for slots a format leaves empty.
    const ImageFile::Entry& all = list.entry(list.count() - 1);
    if (save)
        list.savePages(defaults_, all.desc);
    else
        list.loadPages(defaults_, all.desc);
}

QVFileDialog::~QVFileDialog() { W32DeleteObject(font_); }

QVOpenFileDialog::QVOpenFileDialog(ImageFile& list, const char* templateName)
    : QVFileDialog(list, templateName, false)
{
}

QVSaveFileDialog::QVSaveFileDialog(ImageFile& list, const char* templateName)
    : QVFileDialog(list, templateName, true)
{
}

const char* QVFileDialog::title() const
{
    return request_.title ? request_.title : save_ ? "保存" : "開く";
}

// The result is count_, which the notification handlers set while the modal loop runs. A result of
// 0 also resets the list's load or save infos.
int QVFileDialog::run(HWND owner, const ImageLIB::FileDlg& request, ImageLIB::FileBuf& files)
{
    owner_ = owner;
    request_ = request;
    ofn_.hwndOwner = owner;
    ofn_.lpstrFilter = list_->filters();
    ofn_.lpstrInitialDir = request.folder;
    ofn_.lpstrTitle = title();
    ofn_.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    ofn_.Flags |= save_ ? (OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN) : OFN_FILEMUSTEXIST;
    maxCount_ = std::clamp(request.maxFiles, 1, kMaxFiles);
    // With several files the system writes the folder first and then the names, hence one slot
    // more than the limit: 10 files get 11 x 260 = 2860 bytes. For a single file the caller's
    // buffer is used as it comes.
    if (maxCount_ > 1) {
        ofn_.Flags |= OFN_ALLOWMULTISELECT;
        // At most 4097 x 260 bytes: the product fits.
        files.reset(int32_t((int64_t(maxCount_) + 1) * MAX_PATH));
    }
    if (template_) {
        ofn_.Flags |= OFN_ENABLETEMPLATEHANDLE;
        ofn_.hInstance = reinterpret_cast<HINSTANCE>(const_cast<DLGTEMPLATE*>(template_));
    }
    if (!files.list() || files.capacity() < 1)
        return 0;
    // The dialog takes the buffer's text as its initial file name, so it must be empty unless a
    // name is copied in below.
    std::memset(files.list(), 0, size_t(files.capacity()));
    ofn_.lpstrFile = files.list();
    ofn_.nMaxFile = DWORD(files.capacity());

    // The remembered index may come from a longer list or be -1 at first use; either way the last
    // entry is taken. With 5 entries, a remembered 7 becomes 4.
    int initial = memory(save_).index;
    if (initial < 0 || initial >= entries_)
        initial = entries_ - 1;
    PathBuf initialName(request.file ? request.file : "");
    // Only a name with an extension can change the initial entry and is offered in the name box.
    // Without one the remembered entry stands.
    if (initialName.ok() && *initialName.ext()) {
        initial = tarv::chooseInitial(*list_, initialName, initial);
        copyBounded(files.list(), initialName, size_t(std::min(files.capacity(), int32_t(MAX_PATH))));
    }
    format_ = filter_ = initial;
    // The system counts filters from 1, format_ and filter_ count from 0: entry 2 is filter 3.
    ofn_.nFilterIndex = DWORD(initial + 1);
    copyBounded(defExt_, tarv::firstExt(*list_, initial), sizeof defExt_);
    ofn_.lpstrDefExt = defExt_;

    char* ok = save_ ? save() : open();
    // Cancel and failure both end here, and only the extended error tells them apart. The count is
    // cleared because selection changes may have left it above 0.
    if (!ok) {
        DWORD e = CommDlgExtendedError();
        if (e == FNERR_INVALIDFILENAME)
            showError(format_, kErrInvalidName);
        else if (e == FNERR_BUFFERTOOSMALL)
            showError(format_, kErrTooMany);
        count_ = 0;
    }
    int result = count_ > 0 ? count_ : 0;
    if (result == 0) {
        if (save_)
            list_->resetSaveInfos();
        else
            list_->resetLoadInfos();
    }
    return result;
}

HWND QVFileDialog::nameBox() const
{
    HWND sys = system_.hwnd();
    HWND box = GetDlgItem(sys, edt1);
    return box ? box : GetDlgItem(sys, cmb13);
}

void QVFileDialog::setNameText(const char* text)
{
    HWND sys = system_.hwnd();
    int id = GetDlgItem(sys, edt1) ? edt1 : cmb13;
    SendMessageA(sys, CDM_SETCONTROLTEXT, WPARAM(id), reinterpret_cast<LPARAM>(text));
}

// Leaves the first name in first_, empty when there is none. A negative count is treated by the
// callers as an invalid name.
int QVFileDialog::readSelection()
{
    HWND sys = system_.hwnd();
    first_[0] = 0;
    if (spec_.empty())
        return 0;
    LRESULT need = SendMessageA(sys, CDM_GETSPEC, WPARAM(spec_.size()), reinterpret_cast<LPARAM>(spec_.data()));
    // The answer is the size needed, so a long selection is asked for a second time: with 260
    // bytes at hand and 900 needed, the buffer grows to 1160. The spare room saves growing again
    // at the next few names.
    if (need > LRESULT(spec_.size())) {
        try {
            spec_.assign(size_t(need) + MAX_PATH, 0);
        } catch (...) {
            spec_.clear();
            return 0;
        }
        SendMessageA(sys, CDM_GETSPEC, WPARAM(spec_.size()), reinterpret_cast<LPARAM>(spec_.data()));
    } else if (need < 0) {
        spec_[0] = 0;
    }
    return tarv::parseSelection(spec_.data(), spec_.size(), first_);
}

INT_PTR QVFileDialog::onInitDialog(const W32Wnd&, LPARAM)
{
    // The hook window is a child of the system's dialog. The parent is subclassed because its OK
    // command goes to it and not to the hook.
    system_ = W32Wnd(GetParent(wnd_));
    SetWindowSubclass(system_.hwnd(), systemProc, 0, reinterpret_cast<DWORD_PTR>(this));
    return 1;
}

LRESULT CALLBACK QVFileDialog::systemProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self)
{
    auto* dialog = reinterpret_cast<QVFileDialog*>(self);
    // Returning without DefSubclassProc keeps the command from the system, so the dialog stays
    // open and the user can correct the name.
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK && dialog && !dialog->namesFit()) {
        dialog->showError(dialog->format_, kErrInvalidName);
        return 0;
    }
    // The subclass is removed at the window's last message, which is still passed on below.
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(wnd, systemProc, 0);
    return DefSubclassProc(wnd, msg, wp, lp);
}

// A path must stay under 260 bytes so that its ending zero fits. With a folder of 200 bytes, a
// relative name of 58 makes 200 + 1 + 58 = 259 and passes; 59 is refused. An absent or empty name
// box passes, which leaves the answer to the system.
bool QVFileDialog::namesFit() const
{
    HWND box = nameBox();
    if (!box)
        return true;
    const int length = GetWindowTextLengthA(box);
    if (length <= 0)
        return true;
    std::vector<char> text(size_t(length) + 1, 0);
    GetWindowTextA(box, text.data(), length + 1);
    char folder[MAX_PATH] = {};
    SendMessageA(system_.hwnd(), CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
    const size_t folderBytes = std::strlen(folder);
    // One name as typed, or several in quotes.
    auto fits = [&](const char* name, size_t bytes) {
        // A name with a drive or a leading backslash is measured alone; others get the folder and
        // a separator added. The lead byte test keeps half of a double-byte character from passing
        // for a drive letter.
        const bool absolute = bytes >= 2 && ((name[1] == ':' && !IsDBCSLeadByte(BYTE(name[0]))) || name[0] == '\\');
        return (absolute ? bytes : folderBytes + 1 + bytes) < MAX_PATH;
    };
    const char* p = text.data();
    while (*p == ' ')
        ++p;
    if (*p != '"')
        return fits(p, std::strlen(p));
    // Text between the quoted names is skipped, and one name that is too long refuses them all. A
    // missing closing quote makes the name run to the end of the text.
    while (*p) {
        if (*p != '"') {
            ++p;
            continue;
        }
        const char* start = ++p;
        // Double-byte characters are stepped over whole, so a second byte is not compared with the
        // quote. The test of p[1] keeps the step from passing the ending zero.
        while (*p && *p != '"')
            p += IsDBCSLeadByte(BYTE(*p)) && p[1] ? 2 : 1;
        if (!fits(start, size_t(p - start)))
            return false;
        if (*p)
            ++p;
    }
    return true;
}

// Called directly and not through kSaveState, since a message posted to a window that is going
// away would not be handled.
void QVFileDialog::onDestroy() { saveState(format_); }

// For kFolderChanged and kFileSelected, lp points to folder_ or file_ and not to a copy. The
// members outlive the message, but by the time it is handled they may hold a newer text than when
// it was posted.
LRESULT QVFileDialog::onUserMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case kSelectPages: return selectPages(int(wp));
    case kSaveState: return saveState(int(wp));
    case kSwitchPages: return switchPages(int(wp));
    case kFolderChanged: return folderChanged(int(wp), reinterpret_cast<const char*>(lp));
    case kFileSelected: return fileSelected(int(wp), reinterpret_cast<const char*>(lp));
    case kShowError: return showError(int(wp), int(lp));
    case kTestHook:
        if (gTestHook)
            gTestHook(*this, system_.hwnd());
        return 1;
    default: return 0;
    }
}

LRESULT QVFileDialog::onNotify(WPARAM, LPARAM lp)
{
    const auto* n = reinterpret_cast<const OFNOTIFYA*>(lp);
    if (!n)
        return 0;
    switch (n->hdr.code) {
    case CDN_INITDONE: return onInitDone();
    case CDN_TYPECHANGE: {
        // filter_ follows the type box, while format_ may move away from it when a file's
        // extension picks another entry. The comparison is therefore with filter_.
        int index = int(n->lpOFN ? n->lpOFN->nFilterIndex : ofn_.nFilterIndex) - 1;
        if (index == filter_ || index < 0 || index >= entries_)
            return 0;
        filter_ = format_ = index;
        return onTypeChange(file_, index);
    }
    case CDN_SELCHANGE: {
        int count = readSelection();
        if (first_[0]) {
            PathBuf path(folder_, first_);
            // The same path again, ignoring case, ends here, so its header is not read a second
            // time. For a shortcut, file_ and the name box are given the target in place of the
            // link.
            if (path.ok() && lstrcmpiA(path, file_) != 0) {
                copyBounded(file_, path, sizeof file_);
                if (lstrcmpiA(path.ext(), "lnk") == 0) {
                    W32ResolveLink(owner_, file_, path);
                    setNameText(file_);
                }
            } else {
                return 0;
            }
        }
        return onSelChange(file_, count);
    }
    case CDN_FOLDERCHANGE: {
        char folder[MAX_PATH] = {};
        SendMessageA(system_.hwnd(), CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
        if (lstrcmpiA(folder, folder_) == 0)
            return 0;
        // Stored before the handler is called, because later selections are joined to folder_ to
        // make a full path.
        copyBounded(folder_, folder, sizeof folder_);
        return onFolderChange(folder_);
    }
    case CDN_FILEOK: return onFileOk(readSelection());
    case CDN_HELP: return onHelp();
    case CDN_SHAREVIOLATION: return onShareViolation();
    default: return 0;
    }
}

LRESULT QVFileDialog::notifyCode(UINT code)
{
    // Only the fields that onNotify and the handlers read are filled; the rest stay zero.
    OFNOTIFYA n{};
    n.hdr.hwndFrom = system_.hwnd();
    n.hdr.code = code;
    n.lpOFN = &ofn_;
    return onNotify(0, reinterpret_cast<LPARAM>(&n));
}

LRESULT QVFileDialog::onInitDone()
{
    // The layout comes first because it sets the origins where switchPages puts the pages. Posted
    // messages keep their order, so the test hook finds the first pages already made.
    layout();
    post(kSelectPages, WPARAM(format_), 0);
    post(kTestHook, 0, 0);
    return 0;
}

// Works in the system dialog's client coordinates, except where a child of the hook window is
// moved. The right edges settled in step b steer the frame, buttons, name rows and dialog width
// after it, so the steps can't be reordered freely.
void QVFileDialog::layout()
{
    HWND sys = system_.hwnd();
    HWND hook = wnd_;
    // 0. the system's labels that its font cuts; the list below follows the
    // look-in box where that moves
    const RECT area = template_ ? rectIn(GetDlgItem(hook, stc32), sys) : RECT{};
    fitSystemLabels(sys, hook, area.left, W32DialogUnits(hook, 2, 0).cx);
    if (template_) {
        auto item = [&](int id) { return GetDlgItem(hook, id); };
        HWND upper = item(kUpperFrame);
        RECT up = rectIn(upper, sys);
        RECT lower = rectIn(item(kLowerFrame), sys);
        RECT pre = rectIn(item(kPreviewSpot), sys);
        // a. the page origins
        if (!save_) {
            // Pages are made as children of the system's dialog, so the origins are in its
            // coordinates. The save dialog leaves slots 0 and 1 at 0,0, and slot 3 has no origin
            // of its own in either kind.
            origin_[0] = POINT{pre.left, pre.top};
            RECT inf = rectIn(item(kInfoSpot), sys);
            origin_[1] = POINT{inf.left, inf.top};
        }
        RECT opt = rectIn(item(kOptionsSpot), sys);
        origin_[2] = POINT{opt.left, opt.top};
        // b. the frame reaches past the file list by the margin
        HWND listWnd = GetDlgItem(sys, lst2) ? GetDlgItem(sys, lst2) : GetDlgItem(sys, lst1);
        RECT lr = rectIn(listWnd, sys);
        // m is the inner margin at the frame's left, repeated at its right. With m = 8 and a frame
        // ending at 400, a list ending at 420 moves the frame's edge to 428, while a list ending
        // at 380 is widened to 392.
        int m = save_ ? lr.left - up.left : pre.left - up.left;
        int right = up.right;
        if (lr.right > up.right) {
            right = lr.right + m;
        } else if (listWnd) {
            lr.right = up.right - m;
            SetWindowPos(listWnd, nullptr, 0, 0, lr.right - lr.left, lr.bottom - lr.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
        }
        // c. the upper frame
        SIZE gap = W32DialogUnits(hook, 4, 0);
        RECT upHook = rectIn(upper, hook);
        up.right = right;
        up.bottom = lower.top - gap.cx;
        SetWindowPos(upper, nullptr, 0, 0, up.right - up.left, up.bottom - up.top,
                     SWP_NOMOVE | SWP_NOZORDER);
        (void)upHook;
        // d. the button placeholders at the frame's right edge
        RECT okSpot{}, cancelSpot{};
        for (int id : {kOkSpot, kCancelSpot}) {
            HWND w = item(id);
            RECT r = rectIn(w, hook);
            RECT s = rectIn(w, sys);
            // One shift is applied in two coordinate systems: r moves the placeholder inside the
            // hook window, and s is kept for the system's own button in step g. A frame edge at
            // 428 and a placeholder ending at 400 give a shift of 28.
            int dx = up.right - s.right;
            OffsetRect(&r, dx, 0);
            moveRect(w, r, TRUE);
            OffsetRect(&s, dx, 0);
            (id == kOkSpot ? okSpot : cancelSpot) = s;
        }
        // e. the name and type rows follow the list's right edge
        HWND name = nameBox();
        RECT nr = rectIn(name, sys);
        // A single shift, measured before anything in these rows moves, keeps labels and boxes at
        // their distance from each other. A list ending at 392 and a name box ending at 380 move
        // them all by 12.
        int d = lr.right - nr.right;
        for (HWND w : {GetDlgItem(sys, stc2), GetDlgItem(sys, stc3), name, GetDlgItem(sys, cmb1)}) {
            if (!w)
                continue;
            RECT r = rectIn(w, sys);
            OffsetRect(&r, d, 0);
            moveRect(w, r, TRUE);
        }
        // f. the list starts under the look-in box
        RECT look = rectIn(GetDlgItem(sys, cmb2), sys);
        if (listWnd && GetDlgItem(sys, cmb2)) {
            lr = rectIn(listWnd, sys);
            lr.left = look.left;
            moveRect(listWnd, lr, TRUE);
        }
        // g. OK and Cancel take the placeholders' places
        moveRect(GetDlgItem(sys, IDOK), okSpot, TRUE);
        moveRect(GetDlgItem(sys, IDCANCEL), cancelSpot, TRUE);
        // h. the dialog as wide as the frame and its margins
        RECT sw{}, fw{};
        GetWindowRect(sys, &sw);
        GetWindowRect(upper, &fw);
        // The left margin, window border included, is counted twice: a frame 420 wide that starts
        // 10 from the window's edge gives 440. The hook window grows by the same amount as the
        // dialog, or it would cut off what now stands further right.
        int width = (fw.right - fw.left) + 2 * (fw.left - sw.left);
        int grow = width - (sw.right - sw.left);
        SetWindowPos(sys, nullptr, 0, 0, width, sw.bottom - sw.top, SWP_NOMOVE | SWP_NOZORDER);
        RECT hw{};
        GetWindowRect(hook, &hw);
        SetWindowPos(hook, nullptr, 0, 0, (hw.right - hw.left) + grow, hw.bottom - hw.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    }
    // i. the font of the name and type boxes
    if (font_) {
        // The boxes only borrow the font; the destructor deletes it.
        SendMessageA(nameBox(), WM_SETFONT, WPARAM(font_), TRUE);
        SendMessageA(GetDlgItem(sys, cmb1), WM_SETFONT, WPARAM(font_), TRUE);
    }
    // j. where the last dialog of this kind was
    W32Wnd sysWnd(sys);
    sysWnd.place(nullptr, memory(save_).position);
    system_ = W32Wnd(sys);
    laidOut_ = true;
}

// The caller passes an array of nulls, so a slot the handler does not fill can be told from one it
// does. The answer is the format's option record, which may be null.
iIMGIO::DLGINFO* QVFileDialog::pagesOf(int index, iIMGIO::DLGUI** pages) const
{
    const ImageFile::Entry& e = entry(index);
    return save_ ? e.handler->savePages(pages, e.desc) : e.handler->loadPages(pages, e.desc);
}

void QVFileDialog::fillRecord(tarv::PageNotice& n, int index) const
{
    const ImageFile::Entry& e = entry(index);
    n.word = e.desc;
    n.entry = index;
    n.list = list_;
    n.desc = e.desc;
    n.handler = e.handler;
}

void QVFileDialog::notifyPages(uint32_t header, tarv::PageNotice* record)
{
    // SendMessage returns after the page has handled the notice, so header and record may live on
    // the caller's stack. A page must copy whatever it wants to keep.
    for (int slot = 0; slot < kSlots; ++slot)
        if (pages_[slot] && pageWnd_[slot] && IsWindow(pageWnd_[slot]))
            SendMessageA(pageWnd_[slot], tarv::kPageNotify, reinterpret_cast<WPARAM>(&header),
                         reinterpret_cast<LPARAM>(record));
}

LRESULT QVFileDialog::selectPages(int index)
{
    // The focus is set first because switchPages puts it back where it found it.
    SetFocus(nameBox());
    switchPages(index);
    return 1;
}

LRESULT QVFileDialog::saveState(int index)
{
    Memory& m = memory(save_);
    m.index = index;
    RECT r{};
    if (system_.hwnd() && GetWindowRect(system_.hwnd(), &r))
        m.position = POINT{r.left, r.top};
    return 1;
}

// Brings the pages in line with an entry. An index out of range changes nothing, and format_ is
// set before the handler is asked for its pages.
LRESULT QVFileDialog::switchPages(int index)
{
    if (index < 0 || index >= entries_)
        return 1;
    format_ = index;
    const ImageFile::Entry& e = entry(index);
    iIMGIO::DLGUI* supplied[kSlots] = {};
    iIMGIO::DLGINFO* record = pagesOf(index, supplied);
    copyBounded(defExt_, tarv::firstExt(*list_, index), sizeof defExt_);
    SendMessageA(system_.hwnd(), CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(defExt_));
    // A page asking for the focus when it is made would take the keys from
    // the name or type box: they stay where the user had them.
    HWND focus = GetFocus();
    // Slot 0 first: the preview stops its job before any page stores into
    // a record that job may read.
    for (int slot = 0; slot < kSlots; ++slot) {
        iIMGIO::DLGUI* page = supplied[slot] ? supplied[slot] : defaults_[slot];
        // Pages are compared by address, so one shared by two formats keeps its window. It is told
        // to store its fields into the old record before setInfo hands it the new one; in the
        // other order the old values would land in the new record.
        if (page != pages_[slot]) {
            if (pages_[slot])
                pages_[slot]->destroy();
            // Cleared before the new page is made: if that fails, notifyPages passes over the slot
            // and does not use the old window.
            pageWnd_[slot] = nullptr;
            pages_[slot] = page;
            if (page) {
                auto w = static_cast<HWND>(page->create(system_.hwnd(), e.desc));
                if (w) {
                    pageWnd_[slot] = w;
                    // A page whose template shows it stands at the dialog's
                    // top left from its making: hidden first, what it covers
                    // there is drawn again, and it is drawn where it goes.
                    ShowWindow(w, SW_HIDE);
                    SetWindowPos(w, nullptr, origin_[slot].x, origin_[slot].y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                    BringWindowToTop(w);
                    ShowWindow(w, SW_SHOWNA);
                }
            }
        } else if (page) {
            page->update();
        }
        // The request's values go into the record after the old page has stored and before
        // setInfo, so the page starts with them.
        if (record) {
            record->dpi = request_.value0;
            record->value = request_.value1;
        }
        if (page)
            page->setInfo(record, e.desc);
    }
    // The window that had the focus may have belonged to a page destroyed above; the name box
    // takes over then.
    if (!focus || !IsWindow(focus))
        focus = nameBox();
    if (focus && GetFocus() != focus)
        SetFocus(focus);
    tarv::PageNotice n;
    fillRecord(n, index);
    notifyPages(tarv::kNoticeShown, &n);
    return 1;
}

// With one file and a name in the box, chooseOnTypeChange decides on the text and the entry, and
// that entry need not be the chosen filter. Otherwise the chosen type is simply taken.
LRESULT QVFileDialog::onTypeChange(const char*, int index)
{
    char box[MAX_PATH] = {};
    if (count_ == 1 && nameBox())
        GetWindowTextA(nameBox(), box, MAX_PATH);
    if (count_ != 1 || !box[0]) {
        post(kSwitchPages, WPARAM(index), 0);
        return 0;
    }
    tarv::TypeChoice c = tarv::chooseOnTypeChange(*list_, save_, box, index);
    if (c.setText) {
        setNameText(c.text);
        // file_ gets the new extension along with the name box, so a later kFileSelected does not
        // carry the old name.
        if (c.appendToFile) {
            PathBuf f(file_);
            if (f.ok() && f.setExt(tarv::firstExt(*list_, index)))
                copyBounded(file_, f, sizeof file_);
        }
    }
    // Set at once and not left to the posted switch, since other notifications may come first and
    // use format_.
    format_ = c.entry;
    post(kSwitchPages, WPARAM(c.entry), 0);
    return 0;
}

LRESULT QVFileDialog::onSelChange(const char* file, int count)
{
    // The two errors are reported only when the count changes. With a limit of 10, picking 12
    // files gives one message, and another 12 gives none.
    if (count != count_) {
        count_ = count;
        if (count < 0) {
            post(kShowError, WPARAM(format_), kErrInvalidName);
            return 0;
        }
        if (count > maxCount_) {
            post(kShowError, WPARAM(format_), kErrTooMany);
            return 0;
        }
    }
    // Several files are checked when they load: OK stays usable.
    if (count > 1 && !save_)
        EnableWindow(GetDlgItem(system_.hwnd(), IDOK), TRUE);
    if (count != 1 || !file || !*file)
        return 0;
    char box[MAX_PATH] = {};
    if (nameBox())
        GetWindowTextA(nameBox(), box, MAX_PATH);
    if (!box[0])
        return 0;
    PathBuf path(file);
    PathBuf typed(box);
    const char* ext = path.ext();
    // A name without an extension is kept if such a file opens. If not, it gets the first
    // extension of the current format, in the path and in the box: with bmp first, photo becomes
    // photo.bmp.
    if (!*ext) {
        FILE* f = std::fopen(path, "rb");
        if (f) {
            std::fclose(f);
        } else if (path.setExt(tarv::firstExt(*list_, format_)) && typed.setExt(tarv::firstExt(*list_, format_))) {
            copyBounded(file_, path, sizeof file_);
            setNameText(typed);
            ext = typed.ext();
        }
    }
    // A negative answer means no entry knows the extension, and the format stays. A switch is
    // posted before kFileSelected, so the new format's pages exist when the file is announced.
    int e = list_->findFormat(*ext ? ext : path.ext());
    if (e >= 0 && e != format_) {
        format_ = e;
        post(kSwitchPages, WPARAM(e), 0);
    }
    post(kFileSelected, WPARAM(format_), reinterpret_cast<LPARAM>(file_));
    return 0;
}

LRESULT QVFileDialog::onFolderChange(const char* folder)
{
    post(kFolderChanged, WPARAM(format_), reinterpret_cast<LPARAM>(folder));
    return 0;
}

LRESULT QVFileDialog::folderChanged(int index, const char* folder)
{
    if (!folder || !*folder || index < 0 || index >= entries_)
        return 1;
    // This notice has no record, so a page must not read one for this kind. The next notice
    // carries the folder in the field for the file's name.
    notifyPages(tarv::kNoticeLeave, nullptr);
    tarv::PageNotice n;
    fillRecord(n, index);
    copyBounded(n.info.file.name, folder, sizeof n.info.file.name);
    notifyPages(tarv::kNoticeFolder, &n);
    return 1;
}

// Saving touches no disk: the file may not exist yet, so the name is passed on with both header
// bits set. Opening sets each bit only after the facts or the header were really read.
LRESULT QVFileDialog::fileSelected(int index, const char* file)
{
    if (!file || index < 0 || index >= entries_)
        return 1;
    notifyPages(tarv::kNoticeLeave, nullptr);
    tarv::PageNotice n;
    fillRecord(n, index);
    uint32_t header = tarv::kNoticeFile;
    if (save_) {
        copyBounded(n.info.file.name, file, sizeof n.info.file.name);
        header |= tarv::kNoticeFound | tarv::kNoticeHeader;
    } else {
        if (tarv::host().fileFacts(file, n.info.file)) {
            header |= tarv::kNoticeFound;
            const ImageFile::Entry& e = entry(index);
            // An exception from a handler counts as an unread header. The pages are still told,
            // and OK is disabled until a readable file or several files are selected.
            try {
                if (e.handler->readHeader(file, n.info, e.desc))
                    header |= tarv::kNoticeHeader;
            } catch (...) {
            }
        }
        EnableWindow(GetDlgItem(system_.hwnd(), IDOK), (header & tarv::kNoticeHeader) ? TRUE : FALSE);
    }
    notifyPages(header, &n);
    return 1;
}

// Answers 1 after posting a message when the choice is refused, 0 when it is accepted. The count
// stored here is the one run returns.
LRESULT QVFileDialog::onFileOk(int count)
{
    count_ = count;
    if (count < 0) {
        post(kShowError, WPARAM(format_), kErrInvalidName);
        return 1;
    }
    if (count > maxCount_) {
        post(kShowError, WPARAM(format_), kErrTooMany);
        return 1;
    }
    if (!save_) {
        notifyPages(tarv::kNoticeLeave, nullptr);
        return 0;
    }
    // The check works on a copy of the entry, so a refused name leaves format_ as it was.
    int e = format_;
    int code = tarv::chooseOnSaveOk(*list_, first_, defExt_, e);
    if (code) {
        post(kShowError, WPARAM(format_), LPARAM(code));
        return 1;
    }
    format_ = e;
    return 0;
}

// Codes it does not know show nothing and answer 0. The index is not used.
LRESULT QVFileDialog::showError(int, int code)
{
    char text[256];
    switch (code) {
    case kErrInvalidName: std::snprintf(text, sizeof text, "無効なﾌｧｲﾙ名の指定があります。"); break;
    case kErrTooMany:
        std::snprintf(text, sizeof text, "選択しているﾌｧｲﾙが多すぎます。\n%d個まで選択できます。", maxCount_);
        break;
    case tarv::kErrNoExtension: std::snprintf(text, sizeof text, "ﾌｧｲﾙ名に拡張子がありません。"); break;
    case tarv::kErrWrongExtension: std::snprintf(text, sizeof text, "ﾌｧｲﾙ名の拡張子が誤っています。"); break;
    default: return 0;
    }
    tarv::host().messageBox(text, title(), tarv::kIconExclamation);
    return 1;
}
