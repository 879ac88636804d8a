#pragma once
// The open dialog's background preview: a worker thread that loads the
// selected file into the page's bitmap. The dialog thread hands requests
// over through three mutexes and waits only for the running job to notice
// the cancel flag.
#include <windows.h>

#include "imagelib/core/ImageFile.h"
#include "imagelib/win/PageNotice.h"
#include "imagelib/win/W32Bmp.h"
#include "imagelib/win/W32Thread.h"
#include "imagelib/win/W32Wnd.h"
#include "imagelib/wincore/QVPreBmp.h"

class TARVLIB_API QVFilePreview : public QVPreBmp, public W32Thread {
public:
    // control: the preview static (null: nothing repainted).
    QVFilePreview(const W32Wnd* control, const Rect& box, W32Bmp& bmp);
    ~QVFilePreview() override;

    HANDLE start() override;
    // Loads the file of a kind-4 notice with the entry's option record.
    void request(const tarv::PageNotice& notice, iIMGIO::DLGINFO* options);
    // Stops the running load and clears the picture.
    void cancel();
    // Ends the thread; the object may then be deleted.
    void stop();
    // Waits until the running job has ended by itself.
    void finish();

    // Jobs run so far (tests).
    long jobs() const { return jobs_; }

protected:
    unsigned body() override;
    void repaint() override;
    uint32_t background() const override;
    void pause() override { Sleep(20); }

private:
    void cancelAndWait();

    const W32Wnd* control_;
    HANDLE request_ = nullptr;   // A: the dialog thread's between requests
    HANDLE idle_ = nullptr;      // B: the worker's between requests
    HANDLE job_ = nullptr;       // C: the running job's
    HANDLE started_ = nullptr;
    int command_ = 0;
    iIMGIO::DLGINFO* options_ = nullptr;
    ImageFile::Entry entry_;
    ImageFile* list_ = nullptr;
    ImgFileInfo_t info_;
    volatile long jobs_ = 0;
    bool running_ = false;
};
