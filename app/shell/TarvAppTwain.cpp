// File > TWAIN: choosing the scanner source and scanning, each scanned
// image becoming a new document.
#include "app/shell/TarvApp.h"

#include <memory>
#include <vector>

#include "document/imageio/DocIO.h"
#include "document/AppGlobals.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvDocHooks.h"
#include "app/shell/TarvGlobals.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "framework/App.h"
#include "framework/Frame.h"
#include "imagelib/core/Twain.h"
#include "resources/TarvResource.h"

namespace {

constexpr int kAppVersion = 512;
constexpr const char* kMaker = "Brimlow";
constexpr const char* kProduct = "Tarve-lin";
// Asked again until the source has no more images or is closed.
constexpr int kAnyCount = 9999;

HWND scanOwner()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

void showError(const iXERR& e, const char* title)
{
    const char* text = e.xmsg();
    TarvMessageBoxHook boxes;
    // A null text and an empty one are both shown as an empty message under the given title.
    boxes.showStop(text && *text ? text : "", title);
}

} // namespace

int selectTwainSource()
{
    try {
        TwainLIB scanner;
        scanner.setAppName(scanOwner(), kAppVersion, kMaker, kProduct);
        scanner.select(scanOwner());
    } catch (const iXERR& e) {
        showError(e, "TWAINｿｰｽｾﾚｸﾄ");
        return 0;
    }
    return 1;
}

int CTarvApp::SelectTwainSource() { return selectTwainSource(); }

// Each pass of the loop opens the source, transfers, and turns the images it got into documents.
// Returns 1 when the loop ends without an exception, even if no image came, and 2 otherwise;
// documents made in earlier passes stay open after a failure.
int CTarvApp::AcquireFromTwain()
{
    AppGlobals& g = appGlobals();
    HWND window = scanOwner();
    bool ok = true;
    auto scanner = std::make_unique<TwainLIB>();
    // Starts at 72 and goes back to 72 after each pass, so a 300 dpi report from one transfer
    // doesn't carry over to the next.
    g.transferDpi = 72;
    try {
        scanner->setAppName(window, kAppVersion, kMaker, kProduct);
        while (scanner->open(window, kAnyCount, TwainLIB::XFER_MEMORY, ImageLIB::METHOD{})) {
            QV::FBitmapRoot* last = nullptr;
            std::vector<std::unique_ptr<QV::FBitmapRoot>> images;
            {
                // The sink has its own block so that the images are taken out of it before it is
                // destroyed. Finished ones come from its queue; one may still be in last, outside
                // the queue, and is added after them.
                TwainIO sink(nullptr, &last);
                try {
                    // A cancel brings no image; the source says whether
                    // another comes.
                    scanner->xfer(window, &sink);
                } catch (...) {
                    delete last;   // the queue goes with the sink
                    throw;
                }
                for (QV::FBitmapRoot* r = sink.takeFinished(); r; r = sink.takeFinished())
                    images.emplace_back(r);
                if (last)
                    images.emplace_back(last);
            }
            // The resolution the source reported for this transfer.
            const int32_t dpi = g.transferDpi;
            // The page takes its size from the image. The tree is handed over with release, so the
            // vector no longer owns it.
            for (auto& image : images) {
                PageProps page = g.defaultPageProps;
                page.width = image->width;
                page.height = image->height;
                page.dpi = 72;
                NewDocumentFrom(image.release(), dpi, page);
                if (CTarvDoc* doc = getActiveDoc())
                    doc->SetModifiedFlag(true);
            }
            g.transferDpi = 72;
        }
    } catch (const iXERR& e) {
        ok = false;
        showError(e, "TWAIN読み込み");
    } catch (...) {
        ok = false;
    }
    // Runs after success and failure alike. An exception from close is swallowed, so it can't
    // change the result already held in ok.
    try {
        scanner->close(window);
    } catch (...) {
    }
    scanner.reset();
    g.pendingPageProps = nullptr;
    g.transferDpi = 72;
    return ok ? 1 : 2;
}

void CTarvApp::OnTwainSelect()
{
    SelectTwainSource();
    RecordMacroStep(ID_FILE_TWAIN_SELECT);
}

void CTarvApp::OnTwainAcquire()
{
    // A failed scan leaves no step in the macro.
    if (AcquireFromTwain() == 1)
        RecordMacroStep(ID_FILE_TWAIN_ACQUIRE);
}

void CTarvApp::OnUpdateTwainSelect(CCmdUI* ui) { ui->Enable(twainPresent != 0); }

void CTarvApp::OnUpdateTwainAcquire(CCmdUI* ui) { ui->Enable(TwainLIB::IsInstall() != 0); }
