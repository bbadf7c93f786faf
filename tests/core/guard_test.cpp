// The guard convention: the seven-line call-stack report and the rethrow of
// the very same exception object, innermost guard first.
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "capture.h"
#include "kvexception.h"
#include "kvguard.h"
#include "kvtypes.h"

namespace {

// Each holds the line reported for a guard's KV_GUARD_END. It is stored only when the function
// returns normally, as Outer(nullptr) does in NormalReturnWritesNothing.
int g_innerHandlerLine = 0;
int g_outerHandlerLine = 0;

// Thrown by pointer, so the catcher can compare the address with the one thrown and see the object
// was not copied.
struct Marker {
    int value;
};

void Inner(const Marker *toThrow)
{
    KV_GUARD_BEGIN("void Inner(const Marker *toThrow)");
    if (toThrow)
        throw toThrow;
    g_innerHandlerLine = __LINE__ + 1;
    KV_GUARD_END;
}

void Outer(const Marker *toThrow)
{
    KV_GUARD_BEGIN("void Outer(const Marker *toThrow)");
    Inner(toThrow);
    g_outerHandlerLine = __LINE__ + 1;
    KV_GUARD_END;
}

int ThrowsStd()
{
    KV_GUARD_BEGIN("int ThrowsStd()");
    throw std::out_of_range("index");
    KV_GUARD_END;
}

int Answer()
{
    KV_GUARD_BEGIN("int Answer()");
    // The return leaves through the guard without an exception, so no report is written.
    return 42;
    KV_GUARD_END;
}

// Checks one seven-line report starting at lines[first].
void ExpectReport(const std::vector<std::string> &lines, size_t first, const std::string &module,
                  int line)
{
    // A report is exactly seven lines: banner, date, module, line, file, build stamp and closing
    // rule.
    ASSERT_GE(lines.size(), first + 7);
    EXPECT_EQ(lines[first], "*********************CALL STACK*********************");
    // asctime: "Www Mmm dd hh:mm:ss yyyy".
    EXPECT_TRUE(std::regex_match(
        lines[first + 1],
        std::regex(R"(\* Date   : [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4})")))
        << lines[first + 1];
    EXPECT_EQ(lines[first + 2], "* Module : " + module);
    EXPECT_EQ(lines[first + 3], "* Line   : " + std::to_string(line));
    // __FILE__, __DATE__ and __TIME__ match because KV_GUARD_END expands in this same file and
    // build.
    EXPECT_EQ(lines[first + 4], std::string("* File   : ") + __FILE__);
    EXPECT_EQ(lines[first + 5], std::string("* Make date : ") + __DATE__ + " " + __TIME__);
    EXPECT_EQ(lines[first + 6], "***************************************************");
}

}  // namespace

TEST(KvGuard, NormalReturnWritesNothing)
{
    // Everything written to std::cout while capture lives is collected, so an empty text shows
    // that neither guard wrote.
    KvTest::CoutCapture capture;
    EXPECT_EQ(Answer(), 42);
    Outer(nullptr);
    EXPECT_EQ(capture.Text(), "");
}

TEST(KvGuard, NestedGuardsReportInnermostFirstAndRethrowTheSameObject)
{
    Marker marker{7};
    const Marker *caught = nullptr;
    KvTest::CoutCapture capture;
    try {
        Outer(&marker);
    } catch (const Marker *m) {
        caught = m;
    }
    EXPECT_EQ(caught, &marker);
    const std::vector<std::string> lines = capture.Lines();
    // Two seven-line reports: Inner's guard catches and reports first, then rethrows to Outer's
    // guard, which reports second.
    ASSERT_EQ(lines.size(), 14u) << capture.Text();
    ExpectReport(lines, 0, "void Inner(const Marker *toThrow)", g_innerHandlerLine);
    ExpectReport(lines, 7, "void Outer(const Marker *toThrow)", g_outerHandlerLine);
}

TEST(KvGuard, RethrowsTheExceptionObjectItself)
{
    // Address of the in-flight object as seen by the innermost catch equals
    // the one the caller receives: a rethrow, not a copy.
    const void *inside = nullptr;
    const void *outside = nullptr;
    KvTest::CoutCapture capture;
    try {
        try {
            ThrowsStd();
        } catch (const std::out_of_range &e) {
            inside = &e;
            throw;
        }
    } catch (const std::out_of_range &e) {
        outside = &e;
        EXPECT_STREQ(e.what(), "index");
    }
    EXPECT_NE(inside, nullptr);
    // Equal addresses show that the guard used a bare rethrow; rethrowing a copy would hand the
    // caller a different object.
    EXPECT_EQ(inside, outside);
    EXPECT_EQ(capture.Lines().size(), 7u);
}

TEST(KvException, FamilyDerivesAsDocumented)
{
    EXPECT_TRUE((std::is_base_of_v<KvCException, KvCExpParameter>));
    EXPECT_TRUE((std::is_base_of_v<KvCExpParameter, KvCExpParameterBadNumberParam>));
    EXPECT_TRUE((std::is_base_of_v<KvCExpParameter, KvCExpParameterConversionError>));
    EXPECT_TRUE((std::is_base_of_v<KvCException, KvCExpFileNotFound>));
    EXPECT_TRUE((std::is_base_of_v<KvCException, KvCExpFileReadError>));
    EXPECT_TRUE((std::is_base_of_v<KvCException, KvCExpNullPointer>));
    EXPECT_TRUE((std::is_base_of_v<KvCException, KvCExpRecordObject>));
    EXPECT_TRUE((std::is_base_of_v<KvCException, KvCExpStringNotFound>));
    EXPECT_FALSE((std::is_base_of_v<KvCExpParameter, KvCExpFileNotFound>));
    // is_empty holds only with no non-static data members; not polymorphic means KvCException has
    // no virtual functions.
    EXPECT_TRUE(std::is_empty_v<KvCExpStringNotFound>);
    EXPECT_FALSE(std::is_polymorphic_v<KvCException>);
}

TEST(KvTypeText, WrapsTheClassName)
{
    EXPECT_EQ(KvTypeText("KvCObject3D"), "class KvCObject3D *");
    // An empty name still gets both surrounding spaces, leaving two spaces before the star.
    EXPECT_EQ(KvTypeText(""), "class  *");
}
