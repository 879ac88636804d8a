// Worker threads: the object stays usable after the thread ends.
#include "framework/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {
UINT AddOne(LPVOID p)
{
    // The cast binds before the increment, so the caller's counter goes up, not the pointer.
    ++*static_cast<std::atomic<int>*>(p);
    return 0;
}

UINT Throws(LPVOID)
{
    throw std::runtime_error("boom");
}
} // namespace

TEST(AfxBeginThread, RunsAndCanBeRaisedAfterTheEnd)
{
    std::atomic<int> n{0};
    CWinThread* t = AfxBeginThread(AddOne, &n);
    ASSERT_NE(t, nullptr);
    // n is a local the worker writes to, so the test must see the thread end before it returns.
    ASSERT_EQ(WaitForSingleObject(t->m_hThread, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(n.load(), 1);
    EXPECT_TRUE(t->IsFinished());
    // Raising a finished worker is harmless and does not touch freed memory.
    t->SetThreadPriority(THREAD_PRIORITY_HIGHEST);
}

TEST(AfxBeginThread, SuspendedStartAndPriority)
{
    std::atomic<int> n{0};
    CWinThread* t = AfxBeginThread(AddOne, &n, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    // Gives a thread that wrongly started at once time to count; without the pause, a zero could
    // just mean it had not run yet.
    Sleep(20);
    EXPECT_EQ(n.load(), 0);
    t->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(t->m_hThread, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(n.load(), 1);
}

TEST(AfxBeginThread, ExceptionStaysInTheThread)
{
    CWinThread* t = AfxBeginThread(Throws, nullptr);
    ASSERT_NE(t, nullptr);
    // The test deletes t itself, after reading the exit code through its handle.
    t->m_bAutoDelete = false;
    ASSERT_EQ(WaitForSingleObject(t->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t->m_hThread, &code);
    // An exception ends the thread with 0xFFFFFFFF, distinct from the 0 AddOne returns.
    EXPECT_EQ(code, DWORD(-1));
    delete t;
}
