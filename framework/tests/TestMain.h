#pragma once
// The framework test fixture: seams reset before each test, and no window
// or document outlives the test that made it.
#include "framework/TestSeams.h"

#include <gtest/gtest.h>

class FwTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::test::Reset();
        m_windows = fw::test::LiveWindows();
        m_documents = fw::test::LiveDocuments();
    }
    void TearDown() override
    {
        // Frames and modeless dialogs go at their WM_NCDESTROY: let posted work finish.
        fw::test::Pump([this] { return fw::test::LiveWindows() == m_windows &&
                                       fw::test::LiveDocuments() == m_documents; }, 2000);
        EXPECT_EQ(fw::test::LiveWindows(), m_windows) << "windows left alive";
        EXPECT_EQ(fw::test::LiveDocuments(), m_documents) << "documents left alive";
    }

private:
    size_t m_windows = 0;
    int m_documents = 0;
};
