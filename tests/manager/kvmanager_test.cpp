// The manager base and KvCMessage: the default answers, the output stream.
#include <gtest/gtest.h>

#include <sstream>

#include "capture.h"
#include "manager/kvmanager.h"

TEST(KvCMessage, Constructors)
{
    const struct {
        KvCMessage message;
        int code, arg1, arg2;
    } cases[] = {
        {KvCMessage(), 40000, 0, 0},
        {KvCMessage(12), 12, 0, 0},
        {KvCMessage(-3, 4, -5), -3, 4, -5},
    };
    for (const auto &c : cases) {
        const KvCMessage copy(c.message);
        EXPECT_EQ(copy.Code, c.code);
        EXPECT_EQ(copy.Arg1, c.arg1);
        EXPECT_EQ(copy.Arg2, c.arg2);
    }
}

// Even with a follow-up action attached, the base manager answers with action 0, no follow-up and
// the parameter text "NULL", and answers a message with action 0 as well.
TEST(KvManager, BaseAnswersCodeZeroToEverything)
{
    KvManager manager;
    manager.Init();
    manager.Reset();
    KvCAction followUp(77);
    KvCAction incoming(31501, "x");
    incoming.NextAction = &followUp;
    const KvCAction answer = manager.InputAction(incoming);
    EXPECT_EQ(answer.Action, 0);
    EXPECT_EQ(answer.NextAction, nullptr);
    EXPECT_EQ(answer.Param, "NULL");
    EXPECT_EQ(manager.InputMessage(KvCMessage(5, 6, 7)).Action, 0);
}

// With no stream set, or after SetOutputStream(nullptr), output goes to std::cout, which
// CoutCapture catches for the checks.
TEST(KvManager, WritesToStdCoutUntilAStreamIsSet)
{
    KvManager manager;
    {
        KvTest::CoutCapture capture;
        manager.GetOutputStream() << "to cout" << std::endl;
        EXPECT_EQ(capture.Text(), "to cout\n");
    }
    std::ostringstream own;
    manager.SetOutputStream(&own);
    manager.GetOutputStream() << "to own";
    EXPECT_EQ(own.str(), "to own");
    manager.SetOutputStream(nullptr);
    KvTest::CoutCapture capture;
    manager.GetOutputStream() << "back";
    EXPECT_EQ(capture.Text(), "back");
}
