// The save questions of closing every document and of ending the program:
// each is asked with the document it is about in front.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/ShellFixtures.h"
#include "app/shell/tests/StartedProgram.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace close_questions_test {

struct Asked {
    std::string text;
    CTarvDoc* active = nullptr;
    bool minimised = false;
};
std::vector<Asked> g_asked;
std::deque<int> g_replies;

// Notes which document is in front when a box comes up, then answers it.
int noteTheFront(const char* text, UINT)
{
    Asked a;
    a.text = text ? text : "";
    a.active = getActiveDoc();
    if (CTarvView* v = getActiveView())
        if (CFrameWnd* f = v->GetParentFrame())
            a.minimised = f->IsIconic();
    g_asked.push_back(a);
    if (g_replies.empty())
        return IDCANCEL;
    const int r = g_replies.front();
    g_replies.pop_front();
    return r;
}

class CloseQuestions : public shell_test::StartedWithFolder {
protected:
    CloseQuestions() : StartedWithFolder("tarv_close_questions") {}
    void Started() override
    {
        seam = fw::detail::g_messageBoxHook;
        fw::detail::g_messageBoxHook = noteTheFront;
        g_asked.clear();
        g_replies.clear();
    }
    void Ending() override { fw::detail::g_messageBoxHook = seam; }
    static CFrameWnd* frameOf(CTarvDoc* doc) { return doc->GetViews().front()->GetParentFrame(); }

    int (*seam)(const char*, UINT) = nullptr;
};

// Two changed documents behind an unchanged active one, the first
// minimised: closing every document and ending the program ask about each
// changed one with its window active and restored. Ending is cancelled at
// the second question, so the program stays.
TEST_F(CloseQuestions, EachQuestionShowsItsDocumentFirst)
{
    struct Case {
        const char* what;
        UINT command;
        std::vector<int> replies;
        int documentsAfter;
    };
    const Case cases[] = {
        {"close all", ID_FILE_CLOSE_ALL, {IDNO, IDNO}, 0},
        {"exit", fw::ID_APP_EXIT, {IDNO, IDCANCEL}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTarvDoc* first = openSaved("first.qvf");
        CTarvDoc* second = openSaved("second.qvf");
        CTarvDoc* third = openSaved("third.qvf");
        ASSERT_TRUE(first && second && third);
        first->SetModifiedFlag(true);
        second->SetModifiedFlag(true);
        frameOf(first)->ShowWindow(SW_MINIMIZE);
        ASSERT_TRUE(frameOf(first)->IsIconic());
        ASSERT_EQ(getActiveDoc(), third);

        g_asked.clear();
        g_replies.assign(c.replies.begin(), c.replies.end());
        command(c.command);
        ASSERT_EQ(g_asked.size(), 2u);
        EXPECT_NE(g_asked[0].text.find("first.qvf"), std::string::npos) << g_asked[0].text;
        EXPECT_EQ(g_asked[0].active, first);
        EXPECT_FALSE(g_asked[0].minimised);
        EXPECT_NE(g_asked[1].text.find("second.qvf"), std::string::npos) << g_asked[1].text;
        EXPECT_EQ(g_asked[1].active, second);
        EXPECT_EQ(app->GetOpenDocumentCount(), c.documentsAfter);

        fw::detail::g_messageBoxHook = seam;
        fw::test::ScriptAnswers(std::vector<int>(8, IDNO));
        app->CloseAllDocuments(false);
        fw::detail::g_messageBoxHook = noteTheFront;
        ASSERT_EQ(app->GetOpenDocumentCount(), 0);
    }
}

} // namespace close_questions_test
