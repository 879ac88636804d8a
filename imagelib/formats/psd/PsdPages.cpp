// The Photoshop load option page.
#include <memory>

#include "imagelib/core/Pages.h"
#include "imagelib/formats/psd/PsdIO.h"
#include "imagelib/win/DpiLoadPage.h"
#include "imagelib/win/PageControls.h"
#include "imagelib/win/QVFileDlg.h"
#include "imagelib/win/W32NumEdit.h"

namespace PSD_FILE::PSDDLG {

// Ties the shared resolution page to the load record: the template arguments name its compatible
// and active bytes, and the constructor hands on the two control ids.
class LOADOPT : public DpiLoadPage<LOADINFO, &LOADINFO::compatible, &LOADINFO::active> {
public:
    enum : int { kDpi = 1082, kCompatible = 1083 };
    LOADOPT() : DpiLoadPage("IDD_0_OPEN_PSD_OPTIONS", kDpi, kCompatible) {}
    void command(int id, const W32Wnd&, int code) override
    {
        // Other controls and notifications are ignored here, and the record may be null, so it is
        // tested before the write.
        if (id == kCompatible && code == BN_CLICKED && record())
            record()->compatible = tarv::page::checked(wnd_, kCompatible) ? 1 : 0;
    }
};

} // namespace PSD_FILE::PSDDLG

namespace tarv::pages {
iIMGIO::DLGUI* psdLoad() { return onePage<PSD_FILE::PSDDLG::LOADOPT>(); }
} // namespace tarv::pages
