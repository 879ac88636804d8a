/*
 * Checks that without windows both file dialogs return 0 and that no listed handler, for loading
 * or saving, puts a page into the slots it is given.
 */
#include <gtest/gtest.h>

#include "imagelib/core/ImageFile.h"
#include "imagelib/core/ImageLIB.h"

namespace {

// Without windows the dialogs are cancelled and no handler fills a slot.
TEST(NoDialogs, DialogsAnswerCancelledAndPagesStayEmpty)
{
    ImageLIB lib;
    ImageLIB::FileDlg rq;
    rq.maxFiles = 3;
    ImageLIB::FileBuf files;
    EXPECT_EQ(lib.openDlg(nullptr, rq, files, ImageLIB::FileIO{}, 1), 0);
    EXPECT_EQ(lib.saveDlg(nullptr, rq, files, ImageLIB::FileIO{}, 1), 0);
    int one = 1;
    for (int mode : {0, 1}) {
        ImageFile list(mode, ImageLIB::FileIO{}, &one, 1);
        for (int i = 0; i < list.count(); ++i) {
            // Nulled afresh for each entry, so a filled slot can only come from this entry's
            // handler.
            iIMGIO::DLGUI* pages[4] = {};
            const ImageFile::Entry& e = list.entry(i);
            if (mode == 0)
                e.handler->loadPages(pages, e.desc);
            else
                e.handler->savePages(pages, e.desc);
            for (iIMGIO::DLGUI* p : pages)
                EXPECT_EQ(p, nullptr) << i;
        }
    }
}

} // namespace
