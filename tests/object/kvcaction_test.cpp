// KvCAction: construction and copy, the bounds-tested parameter list with its
// call-stack reports, the follow-up walk and the clock of a process in which
// GLUT was never initialised.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "capture.h"
#include "kvexception.h"
#include "object/kvcaction.h"

namespace {

// Time holds whole milliseconds as a fraction of seconds.
bool IsWholeMilliseconds(double seconds)
{
    // Scaling to milliseconds and comparing with the nearest integer tolerates binary rounding.
    // For example, 12.345 s gives 12345.0 ms and passes, while 12.3455 s gives 12345.5 ms and
    // fails.
    const double ms = seconds * 1000.0;
    return std::fabs(ms - std::round(ms)) < 1e-6;
}

}  // namespace

TEST(KvCAction, DefaultValues)
{
    // Reading the clock just before and after construction brackets the moment, so Time must come
    // from the same clock that Clock() reads.
    const double before = KvCAction::Clock();
    KvCAction a;
    const double after = KvCAction::Clock();
    EXPECT_EQ(a.Action, 0);
    EXPECT_TRUE(a.Params.empty());
    EXPECT_EQ(a.GetParamCount(), 0);
    // Every string parameter defaults to the text "NULL", not to an empty string. The text
    // constructor below behaves differently.
    EXPECT_EQ(a.Param, "NULL");
    EXPECT_EQ(a.Param1, "NULL");
    EXPECT_EQ(a.Param2, "NULL");
    EXPECT_EQ(a.SecondTime, -1.0);
    EXPECT_FALSE(a.Done);
    EXPECT_EQ(a.Counter, 1);
    EXPECT_EQ(a.NextAction, nullptr);
    EXPECT_GE(a.Time, before);
    EXPECT_LE(a.Time, after);
    EXPECT_TRUE(IsWholeMilliseconds(a.Time)) << a.Time;
}

TEST(KvCAction, ConstructorsFromCodeAndText)
{
    // Given only a code, the constructor must keep the same "NULL" defaults and the same Counter
    // and SecondTime as the default constructor.
    KvCAction coded(31501);
    EXPECT_EQ(coded.Action, 31501);
    EXPECT_EQ(coded.Param, "NULL");
    EXPECT_EQ(coded.Param1, "NULL");
    EXPECT_EQ(coded.Param2, "NULL");
    EXPECT_EQ(coded.SecondTime, -1.0);
    EXPECT_EQ(coded.Counter, 1);

    KvCAction texted(7, "abc");
    EXPECT_EQ(texted.Action, 7);
    EXPECT_EQ(texted.Param, "abc");
    // When a text is given, only Param takes it. Param1 and Param2 become empty rather than
    // "NULL".
    EXPECT_EQ(texted.Param1, "");
    EXPECT_EQ(texted.Param2, "");
    EXPECT_FALSE(texted.Done);
    EXPECT_EQ(texted.NextAction, nullptr);
    std::ostringstream out;
    out << texted;
    // Each field is written after " Name :" with no padding, so an empty Param1 leaves "Param1 :"
    // followed directly by the next space.
    EXPECT_EQ(out.str(), " Action :7 Param :abc Param1 : Param2 :\n");
    std::ostringstream defaults;
    defaults << KvCAction();
    EXPECT_EQ(defaults.str(), " Action :0 Param :NULL Param1 :NULL Param2 :NULL\n");
}

TEST(KvCAction, CopyDropsTheParameterListAndSharesTheFollowUp)
{
    KvCAction followUp(3);
    KvCAction source(9, "p");
    source.Param1 = "one";
    source.Param2 = "two";
    source.Params = {"1", "2", "3"};
    source.Time = 12.345;
    source.SecondTime = 4.5;
    source.Done = true;
    source.Counter = 6;
    source.NextAction = &followUp;

    // Copy construction must leave Params empty while carrying over every other field. NextAction
    // is the same pointer, so both actions lead to the same follow-up object.
    KvCAction copy(source);
    EXPECT_TRUE(copy.Params.empty());
    EXPECT_EQ(copy.Action, 9);
    EXPECT_EQ(copy.Param, "p");
    EXPECT_EQ(copy.Param1, "one");
    EXPECT_EQ(copy.Param2, "two");
    EXPECT_EQ(copy.Time, 12.345);
    EXPECT_EQ(copy.SecondTime, 4.5);
    EXPECT_TRUE(copy.Done);
    EXPECT_EQ(copy.Counter, 6);
    EXPECT_EQ(copy.NextAction, &followUp);
    // The source keeps its three entries, so the copy does not take the source's list.
    EXPECT_EQ(source.Params.size(), 3u);

    // Assignment keeps every member, the list included.
    KvCAction assigned;
    assigned = source;
    EXPECT_EQ(assigned.Params, source.Params);
}

TEST(KvCAction, ParameterAccessWithinBounds)
{
    KvCAction a;
    // " 42abc" gives 42, because leading blanks are skipped and the rest is ignored. "abc" gives 0
    // without an exception.
    a.Params = {" 42abc", "abc", "-7"};
    EXPECT_EQ(a.GetParamCount(), 3);
    EXPECT_EQ(a.GetParamAsInt(0), 42);
    EXPECT_EQ(a.GetParamAsInt(1), 0);
    EXPECT_EQ(a.GetParamAsInt(2), -7);
    a.SetParam(1, "19");
    EXPECT_EQ(a.Params[1], "19");
    EXPECT_EQ(a.GetParamAsInt(1), 19);
}

namespace {

enum class Call { Set, GetInt };
enum class Failure { BadNumber, OutOfRange, Conversion };

struct AccessCase {
    Call call;
    int count;
    int number;
    Failure failure;
    const char *module;
};

const char kSetModule[] = "void KvCAction::SetParam(int ParamNumber, std::string Param)";
const char kGetModule[] = "int KvCAction::GetParamAsInt(int ParamNumber)";

// With count entries, a number above count raises KvCExpParameterBadNumberParam. A number equal to
// count, or a negative one, reaches the per-call failure: a conversion error for GetParamAsInt,
// std::out_of_range for SetParam. For example, count 2 with number 3 is a bad number, and with
// number 2 it is the other failure.
const AccessCase kAccessCases[] = {
    {Call::GetInt, 0, 0, Failure::Conversion, kGetModule},
    {Call::GetInt, 0, 1, Failure::BadNumber, kGetModule},
    {Call::GetInt, 0, -1, Failure::Conversion, kGetModule},
    {Call::GetInt, 2, 2, Failure::Conversion, kGetModule},
    {Call::GetInt, 2, 3, Failure::BadNumber, kGetModule},
    {Call::Set, 0, 0, Failure::OutOfRange, kSetModule},
    {Call::Set, 0, 1, Failure::BadNumber, kSetModule},
    {Call::Set, 0, -1, Failure::OutOfRange, kSetModule},
    {Call::Set, 2, 2, Failure::OutOfRange, kSetModule},
    {Call::Set, 2, 40, Failure::BadNumber, kSetModule},
};

}  // namespace

TEST(KvCAction, ParameterAccessFailuresAreReportedAndChangeNothing)
{
    for (const AccessCase &c : kAccessCases) {
        // The label names the call, count and number, so a failing iteration shows which table row
        // it came from.
        const std::string what = std::string(c.call == Call::Set ? "SetParam" : "GetParamAsInt") +
                                 " count " + std::to_string(c.count) + " number " +
                                 std::to_string(c.number);
        KvCAction a(5, "x");
        // Each slot holds "8", so an access that wrongly succeeded would read 8 or overwrite a
        // visible value.
        a.Params.assign(static_cast<size_t>(c.count), "8");
        const std::vector<std::string> before = a.Params;
        // The capture starts before the call, so the call-stack report printed by the guard is
        // recorded.
        KvTest::CoutCapture capture;
        auto run = [&] {
            if (c.call == Call::Set)
                a.SetParam(c.number, "new");
            else
                a.GetParamAsInt(c.number);
        };
        switch (c.failure) {
        case Failure::BadNumber:
            EXPECT_THROW(run(), KvCExpParameterBadNumberParam) << what;
            break;
        case Failure::OutOfRange:
            EXPECT_THROW(run(), std::out_of_range) << what;
            break;
        case Failure::Conversion:
            EXPECT_THROW(run(), KvCExpParameterConversionError) << what;
            break;
        }
        EXPECT_EQ(a.Params, before) << what;
        EXPECT_EQ(a.Param, "x") << what;
        // One call-stack report, for the operation itself.
        const auto lines = capture.Lines();
        // Exactly seven lines means one report. A second guard reporting the same failure would
        // add lines, and the module line would then belong to the wrong frame.
        ASSERT_EQ(lines.size(), 7u) << what;
        EXPECT_EQ(lines[2], std::string("* Module : ") + c.module) << what;
    }
}

namespace {

struct ChainCase {
    const char *name;
    std::vector<bool> done;  // Done of each action in the chain, first first.
    int loopsBackTo;         // index the last action points back to, or -1.
    bool expected;
};

// An action with no follow-up counts as done even when its own Done is false. Once a follow-up
// exists, every action reached, the first included, must be done. A loop must end the walk, and
// 100000 linked actions test that a long chain still returns.
const ChainCase kChainCases[] = {
    {"lone action not done", {false}, -1, true},
    {"lone action done", {true}, -1, true},
    {"follow-up, own not done", {false, true}, -1, false},
    {"both done", {true, true}, -1, true},
    {"last not done", {true, false}, -1, false},
    {"middle not done", {true, false, true}, -1, false},
    {"three done", {true, true, true}, -1, true},
    {"loop to itself, done", {true}, 0, true},
    {"loop to itself, not done", {false}, 0, false},
    {"loop of two, done", {true, true}, 0, true},
    {"loop of two, second not done", {true, false}, 0, false},
    {"tail into loop, done", {true, true, true, true}, 1, true},
    {"tail into loop, loop not done", {true, true, true, false}, 2, false},
    {"long loop, done", std::vector<bool>(1000, true), 500, true},
    {"long loop, one not done", [] {
         std::vector<bool> v(1000, true);
         v[999] = false;
         return v;
     }(), 3, false},
    {"long chain, done", std::vector<bool>(100000, true), -1, true},
};

}  // namespace

TEST(KvCAction, AllActionDoneWalksTheWholeChainAndAlwaysReturns)
{
    for (const ChainCase &c : kChainCases) {
        // The vector is sized once before any addresses are taken, so no reallocation can leave
        // NextAction pointers dangling.
        std::vector<KvCAction> chain(c.done.size());
        for (size_t i = 0; i < chain.size(); ++i) {
            chain[i].Done = c.done[i];
            if (i + 1 < chain.size())
                chain[i].NextAction = &chain[i + 1];
        }
        // Pointing the last action back at an earlier one closes the cycle that the walk must
        // detect.
        if (c.loopsBackTo >= 0)
            chain.back().NextAction = &chain[static_cast<size_t>(c.loopsBackTo)];
        EXPECT_EQ(chain[0].AllActionDone(), c.expected) << c.name;
    }
}

TEST(KvCAction, ClockCountsFromTheProcessStartWithoutGlut)
{
    // This program never calls glutInit: GLUT's own reading would be the wall
    // clock cut to 32 bits, often negative.
    const double first = KvCAction::Clock();
    EXPECT_GE(first, 0.0);
    // A clock counted from process start stays below an hour in a test run, whereas a wall-clock
    // reading would not.
    EXPECT_LT(first, 3600.0);
    EXPECT_TRUE(IsWholeMilliseconds(first));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double second = KvCAction::Clock();
    // The bound is 19 ms, not 20, because both readings are cut to whole milliseconds and can lose
    // up to 1 ms between them.
    EXPECT_GE(second - first, 0.019);
    EXPECT_TRUE(IsWholeMilliseconds(second));
}
