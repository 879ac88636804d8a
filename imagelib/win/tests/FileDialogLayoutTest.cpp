// The open and save dialogs' own controls beside the system dialog's, with
// the places bar and without it, as the user sees them. Screenshots of each
// land beside the test program.
#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/ImageFile.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/win/W32Api.h"
#include "imagelib/win/tests/DialogLayoutCheck.h"
#include "imagelib/win/tests/WinTestKit.h"

namespace file_dialog_layout_test {

struct LayoutCase {
    bool save;
    bool placesBar;
    const char* shot;
};

// The places bar: a toolbar of the system dialog left of its file list.
bool hasPlacesBar(HWND sys)
{
    for (HWND w : wintest::visibleChildren(sys)) {
        char cls[64] = {};
        GetClassNameA(w, cls, sizeof cls);
        RECT r{};
        GetWindowRect(w, &r);
        if (lstrcmpiA(cls, "ToolbarWindow32") == 0 && r.bottom - r.top > 2 * (r.right - r.left))
            return true;
    }
    return false;
}

TEST(FileDialogLayout, TheTemplateCoversNoSystemControlAndEveryTextFits)
{
    const LayoutCase cases[] = {
        {false, true, "layout_open"},
        {false, false, "layout_open_no_places_bar"},
        {true, true, "layout_save"},
        {true, false, "layout_save_no_places_bar"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.shot);
        wintest::RecordingHost host;
        QVFileDialog::memory(c.save) = QVFileDialog::Memory{};
        ImageLIB::FileIO formats;
        const int useBuiltins = 1;
        ImageFile list(c.save ? 1 : 0, formats, &useBuiltins, 1);
        std::unique_ptr<QVFileDialog> dialog;
        if (c.save)
            dialog = std::make_unique<QVSaveFileDialog>(list);
        else
            dialog = std::make_unique<QVOpenFileDialog>(list);
        if (!c.placesBar)
            dialog->record().FlagsEx |= OFN_EX_NOPLACESBAR;
        bool ran = false, placesBar = false;
        std::vector<std::string> faults;
        std::string controls;
        wintest::DialogHook hook([&](QVFileDialog& d, HWND sys) {
            ran = true;
            wintest::pump(sys);
            placesBar = hasPlacesBar(sys);
            faults = wintest::layoutFaults(d, sys);
            controls = wintest::systemControls(d, sys);
            wintest::screenshot(sys, c.shot);
            wintest::click(sys, IDCANCEL);
        });
        ImageLIB::FileDlg request;
        ImageLIB::FileBuf files;
        EXPECT_EQ(dialog->run(nullptr, request, files), 0);
        ASSERT_TRUE(ran);
        EXPECT_EQ(placesBar, c.placesBar);
        std::string all;
        for (const std::string& f : faults)
            all += f + "\n";
        EXPECT_TRUE(faults.empty()) << all << "system controls:\n" << controls;
    }
}

// The library's own templates (the file dialogs' parts and the formats'
// pages), each made alone at its font, found as the library finds them.
TEST(FileDialogLayout, EveryTemplateOfTheLibraryShowsItsTextsWithinItsControls)
{
    size_t count = 0;
    const std::string report = wintest::templatesReport(
        GetModuleHandleA(nullptr), "", [](const std::string&) { return false; },
        [](const std::string&, const wintest::Control&, const wintest::Control&) { return false; }, count,
        [](HMODULE module, LPCSTR name) { return W32FindDialogTemplate(module, name); });
    EXPECT_GT(count, 10u);
    EXPECT_TRUE(report.empty()) << report;
}

} // namespace file_dialog_layout_test
