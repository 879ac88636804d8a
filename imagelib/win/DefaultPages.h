/*
 * Declares the pages as QVFileDlg classes over one DLGINFO record type, each naming its own dialog
 * template. A page overrides only the steps it needs: initPage builds control wrappers, showInfo
 * and storeInfo move values to and from the record, notify follows the file dialog, and cleanup
 * releases what initPage made.
 */
#pragma once
// The four pages of the all-files entry: preview, file information, load
// options (resolution) and the empty save options.
#include <memory>

#include "imagelib/core/ImageFile.h"
#include "imagelib/win/QVFileDlg.h"
#include "imagelib/win/QVFilePreview.h"
#include "imagelib/win/W32Bmp.h"
#include "imagelib/win/W32NumEdit.h"

class ImageFile::DEFLoadPreDlg : public QVFileDlg<iIMGIO::DLGINFO> {
public:
    // These numbers must match the control ids in the dialog template.
    enum : int { kPicture = 1077, kHeight = 1076, kWidth = 1075, kColours = 1080 };
    const char* templateName(HWND, int) override { return "IDD_0_OPEN_XXX_PREVIEW"; }
    int initPage(const W32Wnd& focus, int param) override;
    void drawItem(const DRAWITEMSTRUCT& item) override;
    int notify(uint32_t header, const tarv::PageNotice* record) override;
    int storeInfo() override;
    void cleanup() override;

    // The running preview (tests read its bitmap).
    QVFilePreview* preview() const { return preview_.get(); }
    const W32Bmp& bitmap() const { return bmp_; }

private:
    void emptyFields();
    std::unique_ptr<W32DlgItem> picture_;
    W32Bmp bmp_;
    // Declared last so that it is destroyed first, before the bitmap and control it was built on.
    std::unique_ptr<QVFilePreview> preview_;
};

class ImageFile::DEFLoadInfDlg : public QVFileDlg<iIMGIO::DLGINFO> {
public:
    enum : int { kSize = 1057, kDate = 1058, kTime = 1060 };
    const char* templateName(HWND, int) override { return "IDD_0_OPEN_XXX_IMGINFO"; }
    // Needs no initPage or cleanup, since it writes straight to the controls by id.
    int notify(uint32_t header, const tarv::PageNotice* record) override;
};

class ImageFile::DEFLoadOptDlg : public QVFileDlg<iIMGIO::DLGINFO> {
public:
    enum : int { kGroup = 1000, kNotSupported = 1001, kDpi = 1066 };
    const char* templateName(HWND, int) override { return "IDD_0_OPEN_XXX_OPTIONS"; }
    int initPage(const W32Wnd& focus, int param) override;
    int showInfo(int param) override;
    int storeInfo() override;
    int notify(uint32_t header, const tarv::PageNotice* record) override;
    void cleanup() override { dpi_.reset(); }

private:
    // Null before initPage and after cleanup.
    std::unique_ptr<W32NumEdit> dpi_;
};

class ImageFile::DEFSaveOptDlg : public QVFileDlg<iIMGIO::DLGINFO> {
public:
    const char* templateName(HWND, int) override { return "IDD_0_SAVE_XXX_OPTIONS"; }
};
