// Worker threads: the caller owns the object, which stays usable after the
// thread ends.
#include "framework/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {
UINT AddOne(LPVOID p)
{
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
    ASSERT_EQ(WaitForSingleObject(t->m_hThread, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(n.load(), 1);
    EXPECT_TRUE(t->IsFinished());
    // Raising a finished worker is harmless and does not touch freed memory,
    // even after many more threads were started and ended.
    for (int i = 0; i < 20; ++i) {
        CWinThread* other = AfxBeginThread(AddOne, &n);
        ASSERT_NE(other, nullptr);
        ASSERT_EQ(WaitForSingleObject(other->m_hThread, 10000), WAIT_OBJECT_0);
        delete other;
    }
    EXPECT_TRUE(t->SetThreadPriority(THREAD_PRIORITY_HIGHEST));
    EXPECT_TRUE(t->IsFinished());
    delete t;
}

TEST(AfxBeginThread, DeletingTheObjectLeavesTheThreadRunning)
{
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    static std::atomic<int> done{0};
    struct Arg { HANDLE go; };
    Arg arg{go};
    CWinThread* t = AfxBeginThread([](LPVOID p) -> UINT {
        WaitForSingleObject(static_cast<Arg*>(p)->go, 10000);
        ++done;
        return 0;
    }, &arg);
    ASSERT_NE(t, nullptr);
    HANDLE watch = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), t->m_hThread, GetCurrentProcess(), &watch, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    delete t;
    SetEvent(go);
    ASSERT_EQ(WaitForSingleObject(watch, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(done.load(), 1);
    CloseHandle(watch);
    CloseHandle(go);
}

TEST(AfxBeginThread, SuspendedStartAndPriority)
{
    std::atomic<int> n{0};
    CWinThread* t = AfxBeginThread(AddOne, &n, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    Sleep(20);
    EXPECT_EQ(n.load(), 0);
    t->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(t->m_hThread, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(n.load(), 1);
    delete t;
}

TEST(AfxBeginThread, ExceptionStaysInTheThread)
{
    CWinThread* t = AfxBeginThread(Throws, nullptr);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(WaitForSingleObject(t->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t->m_hThread, &code);
    EXPECT_EQ(code, DWORD(-1));
    delete t;
}
