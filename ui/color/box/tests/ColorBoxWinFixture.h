#pragma once
// A colour box over a panel on a hidden host, its swatch file in a folder
// of the test's own under the temporary folder, removed at the end.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ui/color/box/TvkColorBox.h"
#include "ui/palettes/CmdPanelTools.h"

namespace color_box_win_fixture {

// The panel shows every new drawing colour in the box, as the program's
// does, once `box` is set.
class BoxEvents : public PanelEvents {
public:
    void drawColorShown(const QV::Color16& c) override
    {
        if (box)
            box->SetColor(c);
    }
    int colorBoxTab() override { return box ? box->CurrentTab() : 0; }
    TvkColorBox* box = nullptr;
};

class ColorBoxWin : public ::testing::Test {
protected:
    // `name` names the test's folder; `linked` lets the panel's events reach the box.
    ColorBoxWin(const char* name, bool linked) : name_(name), linked_(linked) {}

    void SetUp() override
    {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        folder = std::string(temp) + "tv-" + name_ + "-" + std::to_string(::GetCurrentProcessId()) + "\\";
        std::filesystem::create_directories(folder + "Env");
        TvkColorSample::programFolder = [this] { return folder; };
        tools.SetEvents(&events);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
        box = std::make_unique<TvkColorBox>();
        box->SetTools(&tools);
        ASSERT_TRUE(box->Create(&host));
        if (linked_)
            events.box = box.get();
        AfterCreate();
    }
    // What a test does once the box exists.
    virtual void AfterCreate() {}
    void TearDown() override
    {
        events.box = nullptr;
        box.reset();
        host.DestroyWindow();
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    BoxEvents events;
    CmdPanelTools tools;
    CWnd host;
    std::unique_ptr<TvkColorBox> box;

private:
    const char* name_;
    bool linked_;
};

}   // namespace color_box_win_fixture
