#pragma once
// What the file dialogs tell their pages.
#include <windows.h>

#include "imagelib/core/IMGIO.h"

class ImageFile;

namespace tarv {

// The page notification: window message, header bits and kinds.
constexpr UINT kPageNotify = WM_USER + 200;
enum PageKind : uint32_t {
    kNoticeShown = 1,     // a page set was shown for an entry
    kNoticeFolder = 3,    // the folder changed
    kNoticeFile = 4,      // a single file was selected
    kNoticeLeave = 5,     // before 3 and 4, and at OK of the open dialog
    kNoticeLeaveToo = 6,  // treated like 5; never sent by the dialogs
};
constexpr uint32_t kNoticeKindMask = 0xFFFF;
constexpr uint32_t kNoticeFound = 1u << 16;    // the file part is filled
constexpr uint32_t kNoticeHeader = 1u << 17;   // the header was read

// The record of a notification.
struct PageNotice : iIMGIO::DLGNOTIFY {
    int32_t entry = 0;
    ImageFile* list = nullptr;
    int32_t desc = 0;
    iIMGIO* handler = nullptr;
};

} // namespace tarv
