#pragma once
// The window tests' command panel: an owner window and the panel created in
// it, both gone after each test.
#include <gtest/gtest.h>

#include <memory>

#include "framework/Wnd.h"
#include "ui/palettes/TarvCmdPanel.h"

class PanelWinFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        panel = std::make_unique<CTarvCmdPanel>();
        BeforeCreate(*panel);
        ASSERT_TRUE(panel->Create(&owner));
        AfterCreate();
    }
    void TearDown() override
    {
        panel.reset();
        owner.DestroyWindow();
    }
    // What a test sets on the panel before its windows exist.
    virtual void BeforeCreate(CTarvCmdPanel&) {}
    // What a test does once the panel's windows exist.
    virtual void AfterCreate() {}

    CWnd owner;
    std::unique_ptr<CTarvCmdPanel> panel;
};
