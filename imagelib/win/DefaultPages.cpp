/*
 * Fills the default dialog pages from notices. The notify methods test flag bits in the header
 * word, two of them also its kind, and take the file's values from the record. The preview page
 * gives one bitmap to a QVFilePreview and copies the same bitmap to the screen in drawItem. The
 * options page carries a resolution between info_ and its edit field, and newDefaultPage creates a
 * page by number.
 */
#include "imagelib/win/DefaultPages.h"

#include <cstdio>

#include "imagelib/core/Pages.h"
#include "imagelib/wincore/PageTexts.h"

namespace {
bool both(uint32_t h) { return (h & tarv::kNoticeFound) && (h & tarv::kNoticeHeader); }
uint32_t kindOf(uint32_t h) { return h & tarv::kNoticeKindMask; }
// Two different kinds count as leaving, and both cancel a pending preview.
bool leaving(uint32_t h) { return kindOf(h) == tarv::kNoticeLeave || kindOf(h) == tarv::kNoticeLeaveToo; }
} // namespace

// ---- preview --------------------------------------------------------------

int ImageFile::DEFLoadPreDlg::initPage(const W32Wnd&, int)
{
    picture_ = std::make_unique<W32DlgItem>(wnd_, kPicture);
    RECT c{};
    GetClientRect(picture_->hwnd(), &c);
    // An empty client area or a failed create leaves preview_ null, so the other methods test it
    // before use.
    if (c.right > 0 && c.bottom > 0 && bmp_.create(c.right, c.bottom, 32)) {
        preview_ = std::make_unique<QVFilePreview>(picture_.get(), Rect{0, 0, c.right, c.bottom}, bmp_);
        preview_->clear();
        preview_->start();
    }
    return 1;
}

void ImageFile::DEFLoadPreDlg::drawItem(const DRAWITEMSTRUCT& item)
{
    // Draws on full redraws of a static control only, and not before the bitmap exists.
    if (item.CtlType != ODT_STATIC || !(item.itemAction & ODA_DRAWENTIRE) || !bmp_)
        return;
    HDC mem = CreateCompatibleDC(item.hDC);
    HGDIOBJ old = SelectObject(mem, static_cast<HBITMAP>(bmp_));
    BitBlt(item.hDC, 0, 0, bmp_.width(), bmp_.height(), mem, 0, 0, SRCCOPY);
    // The old bitmap must go back before DeleteDC, because a bitmap can be selected into only one
    // memory DC at a time and bmp_ is used again.
    SelectObject(mem, old);
    DeleteDC(mem);
}

void ImageFile::DEFLoadPreDlg::emptyFields()
{
    for (int id : {kHeight, kWidth, kColours})
        SetDlgItemTextA(wnd_, id, "");
}

int ImageFile::DEFLoadPreDlg::notify(uint32_t header, const tarv::PageNotice* record)
{
    // Tested first and without looking at the record, so leaving cancels the preview even when
    // record is null.
    if (leaving(header)) {
        if (preview_)
            preview_->cancel();
        return 1;
    }
    if (kindOf(header) == tarv::kNoticeShown) {
        emptyFields();
    } else if (kindOf(header) == tarv::kNoticeFile && record) {
        if (both(header)) {
            char text[64];
            std::snprintf(text, sizeof text, "%d", record->info.pix.height);
            SetDlgItemTextA(wnd_, kHeight, text);
            std::snprintf(text, sizeof text, "%d", record->info.pix.width);
            SetDlgItemTextA(wnd_, kWidth, text);
            // The one buffer can be reused because SetDlgItemTextA has handed its text to the
            // control before it returns.
            SetDlgItemTextA(wnd_, kColours, tarv::colourText(record->info.pix, text));
            if (preview_)
                preview_->request(*record, info_);
        } else {
            // With either bit missing, the pending request is dropped and the previous file's
            // numbers are blanked.
            if (preview_)
                preview_->cancel();
            emptyFields();
        }
    }
    return 1;
}

int ImageFile::DEFLoadPreDlg::storeInfo()
{
    if (preview_)
        preview_->cancel();
    return 1;
}

void ImageFile::DEFLoadPreDlg::cleanup()
{
    // The order matters: the preview is stopped and destroyed before the bitmap and the control it
    // was built on.
    if (preview_)
        preview_->stop();
    preview_.reset();
    bmp_.purge();
    picture_.reset();
}

// ---- file information -------------------------------------------------------

int ImageFile::DEFLoadInfDlg::notify(uint32_t header, const tarv::PageNotice* record)
{
    if (!record)
        return 1;
    // The kind is not checked here; any notice with a record but without the found bit blanks the
    // three fields.
    if (!(header & tarv::kNoticeFound)) {
        for (int id : {kSize, kDate, kTime})
            SetDlgItemTextA(wnd_, id, "");
        return 1;
    }
    tarv::LocalTime t;
    if (!tarv::localTimeOf(record->info.file.written, t))
        return 1;
    char text[64];
    SetDlgItemTextA(wnd_, kSize, tarv::sizeText(record->info.file.size, text));
    SetDlgItemTextA(wnd_, kDate, tarv::dateText(t, text));
    SetDlgItemTextA(wnd_, kTime, tarv::timeText(t, text));
    return 1;
}

// ---- load options -------------------------------------------------------------

int ImageFile::DEFLoadOptDlg::initPage(const W32Wnd&, int)
{
    dpi_ = std::make_unique<W32NumEdit>(wnd_, kDpi);
    return 1;
}

int ImageFile::DEFLoadOptDlg::showInfo(int)
{
    if (!info_ || !dpi_)
        return 1;
    dpi_->setValue(info_->dpi);
    // A record that already holds 1 or more locks the field, while 0 leaves it open for typing.
    if (info_->dpi >= 1)
        EnableWindow(GetDlgItem(wnd_, kDpi), FALSE);
    return 1;
}

int ImageFile::DEFLoadOptDlg::storeInfo()
{
    if (info_ && dpi_)
        info_->dpi = int32_t(dpi_->value());
    return 1;
}

int ImageFile::DEFLoadOptDlg::notify(uint32_t header, const tarv::PageNotice* record)
{
    if (!record)
        return 1;
    // A file found without the header bit shows the kNotSupported control and a title without a
    // format name; the resolution stays as it was.
    if (kindOf(header) == tarv::kNoticeFile && (header & tarv::kNoticeFound) && !(header & tarv::kNoticeHeader)) {
        ShowWindow(GetDlgItem(wnd_, kNotSupported), SW_SHOW);
        SetDlgItemTextA(wnd_, kGroup, "ｵﾌﾟｼｮﾝ");
        return 1;
    }
    ShowWindow(GetDlgItem(wnd_, kNotSupported), SW_HIDE);
    const char* name = "";
    // A missing handler, description table or name each leaves the prefix empty, so the title is
    // still valid.
    if (record->handler)
        if (const iIMGIO::FMTDESC* d = record->handler->loadDesc())
            name = d[record->desc].name ? d[record->desc].name : "";
    char text[128];
    std::snprintf(text, sizeof text, "%sｵﾌﾟｼｮﾝ", name);
    SetDlgItemTextA(wnd_, kGroup, text);
    if (dpi_) {
        // The field holds one number, so the larger axis is taken: 300 by 200 gives 300.
        int dpi = record->info.pix.xDpi > record->info.pix.yDpi ? record->info.pix.xDpi : record->info.pix.yDpi;
        dpi_->setValue(dpi);
    }
    return 1;
}

// ---- factory ------------------------------------------------------------------

namespace tarv {

// The page is allocated here and not kept, so it passes to the caller; an unknown number gives
// null.
iIMGIO::DLGUI* newDefaultPage(int which)
{
    switch (which) {
    case kPagePreview: return new ImageFile::DEFLoadPreDlg;
    case kPageInfo: return new ImageFile::DEFLoadInfDlg;
    case kPageLoadOptions: return new ImageFile::DEFLoadOptDlg;
    case kPageSaveOptions: return new ImageFile::DEFSaveOptDlg;
    default: return nullptr;
    }
}

} // namespace tarv
