#pragma once
// Tests over the application's window-state store without the started
// program: the store empty before and after each test.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "framework/TestSeams.h"

#include <gtest/gtest.h>

namespace shell_test {

class EmptyStateStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = getTarvApp();
        ASSERT_NE(app, nullptr);
        app->ClearStateStore();
        fw::test::Reset();
    }
    void TearDown() override
    {
        app->ClearStateStore();
        fw::test::Reset();
    }
    CTarvApp* app = nullptr;
};

} // namespace shell_test
