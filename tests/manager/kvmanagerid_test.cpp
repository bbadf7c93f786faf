// The identifier registry: identifiers, unique names, the cut type text, the
// "New Id :" lines, lookups, the listing, action 31501, Reset, the singleton
// and the failures of both recording forms.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <streambuf>

#include "capture.h"
#include "kvexception.h"
#include "manager/kvmanagerid.h"
#include "object/kvcobject3d.h"

namespace {

// A fresh registry writing to a string, for each test.
class KvManagerIdTest : public ::testing::Test {
protected:
    // The stream is set before Init, so every "New Id :" line lands in m_out. Init is needed
    // because recording before it is refused, as a later test shows.
    void SetUp() override
    {
        m_registry.SetOutputStream(&m_out);
        m_registry.Init();
    }

    // Records a plain object with the given name and type text.
    Korvane::KvId RecordNamed(const std::string &name, const std::string &type = "class T *")
    {
        KvCObject object;
        object.SetName(name);
        object.SetType(type);
        return m_registry.RecordObject(object);
    }

    std::ostringstream m_out;
    KvManagerId m_registry;
};

// A stream buffer that fails every write.
class FailingBuffer : public std::streambuf {
protected:
    // Both overflow and xsputn throw, so any write through an ostream on this buffer fails,
    // whether it goes one character at a time or in a block.
    int_type overflow(int_type) override { throw std::runtime_error("disk full"); }
    std::streamsize xsputn(const char *, std::streamsize) override
    {
        throw std::runtime_error("disk full");
    }
};

}  // namespace

// A fresh KvCObject3D recorded first gets identifier 0 and its class name as its name, and its
// type text loses the trailing " *".
TEST_F(KvManagerIdTest, FirstRecordedObject)
{
    KvCObject3D object;
    EXPECT_EQ(m_registry.RecordObject(object), 0);
    EXPECT_EQ(object.GetId(), 0);
    EXPECT_EQ(object.GetName(), "KvCObject3D");
    EXPECT_EQ(object.GetType(), "class KvCObject3D");
    EXPECT_EQ(m_out.str(), "New Id :0  For name:KvCObject3D Type:class KvCObject3D\n");
    EXPECT_EQ(m_registry.GetObjectName(0), "KvCObject3D");
    EXPECT_EQ(m_registry.GetObjectType(0), "class KvCObject3D");
}

// The text ends before the first " *": "a * b *" keeps "a" and " *" becomes empty, while a star
// with no blank before it, as in "x*", stays.
TEST_F(KvManagerIdTest, TypeTextIsCutAtTheFirstBlankStar)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"class KvCObject3D *", "class KvCObject3D"},
        {"class KvCTexture *", "class KvCTexture"},
        {"no star", "no star"},
        {"a * b *", "a"},
        {"x*", "x*"},
        {" *", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        const Korvane::KvId id = RecordNamed("n", c.in);
        EXPECT_EQ(m_registry.GetObjectType(id), c.out) << c.in;
    }
}

// The first "A" keeps its name and record i (i ≥ 1) becomes "A" + (i - 1), so GetObjectId("A10")
// gives 11. Running past 100 shows the number is not held to two digits. The type argument of
// GetObjectId does not stop these matches.
TEST_F(KvManagerIdTest, AlikeNamesGetTheNumberOnTheStem)
{
    std::vector<std::string> expected = {"A"};
    for (int i = 0; i <= 110; ++i)
        expected.push_back("A" + std::to_string(i));
    for (size_t i = 0; i < expected.size(); ++i) {
        KvCObject object;
        object.SetName("A");
        EXPECT_EQ(m_registry.RecordObject(object), static_cast<Korvane::KvId>(i));
        EXPECT_EQ(object.GetName(), expected[i]) << i;
    }
    EXPECT_EQ(m_registry.GetObjectId("A0", "whatever"), 1);
    EXPECT_EQ(m_registry.GetObjectId("A10", ""), 11);
    EXPECT_EQ(m_registry.GetObjectId("A100", ""), 101);
}

// A name already ending in digits gets the number appended, not replaced: "Part2" becomes
// "Part20", then "Part21".
TEST_F(KvManagerIdTest, NamesEndingInDigitsKeepTheirDigits)
{
    RecordNamed("Part2");
    KvCObject a, b;
    a.SetName("Part2");
    b.SetName("Part2");
    m_registry.RecordObject(a);
    m_registry.RecordObject(b);
    EXPECT_EQ(a.GetName(), "Part20");
    EXPECT_EQ(b.GetName(), "Part21");
}

// With try count 100001, the previous number 100000 is taken off "A100000" to give the stem "A",
// and 100001 is put on it. With "B", "B0" and "B1" taken, trying from 0 yields "B2".
TEST_F(KvManagerIdTest, GetAviableNameStripsExactlyThePreviousNumber)
{
    // Past 100000 tries a number has six digits; the stem still gets the next.
    RecordNamed("A100000");
    EXPECT_EQ(m_registry.GetAviableName("A100000", "t", 100001), "A100001");
    EXPECT_EQ(m_registry.GetAviableName("free", "t", 0), "free");
    RecordNamed("B");
    RecordNamed("B0");
    RecordNamed("B1");
    EXPECT_EQ(m_registry.GetAviableName("B", "t", 0), "B2");
}

// A 1000-character name gets its "0" appended with no length cut, and it is found again under that
// name.
TEST_F(KvManagerIdTest, LongNamesAreFormedWhole)
{
    const std::string longName(1000, 'L');
    RecordNamed(longName);
    KvCObject object;
    object.SetName(longName);
    m_registry.RecordObject(object);
    EXPECT_EQ(object.GetName(), longName + "0");
    EXPECT_EQ(m_registry.GetObjectId(longName + "0", ""), 1);
}

// The pointer form records an object that is already recorded as a new entry: it gets identifier 1
// and is renamed "A0", while entry 0 keeps "A".
TEST_F(KvManagerIdTest, RecordingTheSameObjectTwice)
{
    KvCObject object;
    object.SetName("A");
    EXPECT_EQ(m_registry.RecordObject(&object), 0);
    EXPECT_EQ(m_registry.RecordObject(&object), 1);
    EXPECT_EQ(object.GetId(), 1);
    EXPECT_EQ(object.GetName(), "A0");
    EXPECT_EQ(m_registry.GetObjectName(0), "A");
    EXPECT_EQ(m_registry.GetObjectName(1), "A0");
}

// Names match case-sensitively, and the empty name never matches. A type argument other than the
// stored one still finds "smoke". Identifiers never given, whether negative or too large, read
// back as "NoName" for both name and type.
TEST_F(KvManagerIdTest, Lookups)
{
    RecordNamed("fire", "class KvCTexture *");
    RecordNamed("smoke", "class KvCObject3D *");
    EXPECT_EQ(m_registry.GetObjectId("smoke", "class KvCTexture"), 1);
    EXPECT_EQ(m_registry.GetObjectId("smoke", ""), 1);
    EXPECT_EQ(m_registry.GetObjectId("Smoke", "class KvCObject3D"), -1);
    EXPECT_EQ(m_registry.GetObjectId("", ""), -1);
    for (Korvane::KvId never : {2, -1, 1000}) {
        EXPECT_EQ(m_registry.GetObjectName(never), "NoName");
        EXPECT_EQ(m_registry.GetObjectType(never), "NoName");
    }
}

// Code 31501 writes the same listing as List. Its lines start with "Id :", without the "New" of
// the recording lines.
TEST_F(KvManagerIdTest, ListAndActionCode31501)
{
    RecordNamed("fire", "class KvCTexture *");
    RecordNamed("fire", "class KvCObject3D *");
    m_out.str("");
    m_registry.List();
    const std::string listing = "Id :0  For name:fire Type:class KvCTexture\n"
                                "Id :1  For name:fire0 Type:class KvCObject3D\n";
    EXPECT_EQ(m_out.str(), listing);

    m_out.str("");
    const KvCAction answer = m_registry.InputAction(KvCAction(31501));
    EXPECT_EQ(m_out.str(), listing);
    EXPECT_EQ(answer.Action, 0);
    EXPECT_EQ(answer.NextAction, nullptr);

    // Another code lists nothing; a follow-up comes back as a copy.
    KvCAction next(31401, "tex");
    KvCAction afterNext(5);
    next.NextAction = &afterNext;
    // Params is filled so the check below shows it is not carried into the answer.
    next.Params = {"1"};
    KvCAction incoming(1);
    incoming.NextAction = &next;
    m_out.str("");
    // For any code other than 31501, the answer copies the follow-up's Action, Param and
    // NextAction, with Params left empty.
    const KvCAction copy = m_registry.InputAction(incoming);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(copy.Action, 31401);
    EXPECT_EQ(copy.Param, "tex");
    EXPECT_EQ(copy.NextAction, &afterNext);
    EXPECT_TRUE(copy.Params.empty());
    EXPECT_EQ(m_registry.InputMessage(KvCMessage()).Action, 0);
}

// After Reset the listing is empty, old names are gone and numbering starts again at 0, so "B" is
// no longer a duplicate.
TEST_F(KvManagerIdTest, ResetStartsOverAtZero)
{
    RecordNamed("A");
    RecordNamed("B");
    m_registry.Reset();
    m_out.str("");
    m_registry.List();
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(m_registry.GetObjectId("A", ""), -1);
    EXPECT_EQ(RecordNamed("B"), 0);
    EXPECT_EQ(m_registry.GetObjectName(0), "B");
}

// With badbit exceptions on, the "New Id" write throws std::runtime_error. The reference form
// writes a seven-line report to std::cout and throws KvCExpRecordObject instead.
TEST_F(KvManagerIdTest, ReferenceFormTurnsAnyFailureIntoRecordObject)
{
    FailingBuffer failing;
    std::ostream broken(&failing);
    broken.exceptions(std::ios::badbit);
    m_registry.SetOutputStream(&broken);
    KvCObject object;
    object.SetName("A");
    {
        KvTest::CoutCapture capture;
        EXPECT_THROW(m_registry.RecordObject(object), KvCExpRecordObject);
        const auto lines = capture.Lines();
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[2], "* Module : Korvane::KvId KvManagerId::RecordObject(KvCObject &object)");
    }
    // What was done before the failure stays: the entry and the used identifier.
    EXPECT_EQ(m_registry.GetObjectName(0), "A");
    m_registry.SetOutputStream(&m_out);
    // The next recording gets identifier 1, so identifier 0 stays used even though its write
    // failed.
    EXPECT_EQ(RecordNamed("B"), 1);

    // The pointer form passes the failure on as it is.
    m_registry.SetOutputStream(&broken);
    KvTest::CoutCapture capture;
    // Here std::runtime_error reaches the caller unchanged, after a report naming the pointer-form
    // module.
    EXPECT_THROW(m_registry.RecordObject(&object), std::runtime_error);
    EXPECT_EQ(capture.Lines().at(2),
              "* Module : Korvane::KvId KvManagerId::RecordObject(KvCObject *object)");
}

// Before Init, the reference form throws KvCExpRecordObject, and the pointer form throws
// KvCExpNullPointer even for a real object. The object keeps identifier -1 and the name
// "KVCOBJECTERROR", and List writes nothing. After Init, only a null pointer is still refused.
TEST(KvManagerId, RecordingBeforeInitOrWithoutObjectIsRefused)
{
    KvManagerId registry;
    std::ostringstream out;
    registry.SetOutputStream(&out);
    KvCObject object;
    KvTest::CoutCapture capture;
    EXPECT_THROW(registry.RecordObject(object), KvCExpRecordObject);
    EXPECT_THROW(registry.RecordObject(&object), KvCExpNullPointer);
    EXPECT_EQ(object.GetId(), -1);
    EXPECT_EQ(object.GetName(), "KVCOBJECTERROR");
    EXPECT_EQ(registry.GetObjectId("KVCOBJECTERROR", ""), -1);
    EXPECT_EQ(registry.GetObjectName(0), "NoName");
    registry.List();
    EXPECT_EQ(out.str(), "");
    registry.Init();
    EXPECT_THROW(registry.RecordObject(static_cast<KvCObject *>(nullptr)), KvCExpNullPointer);
    EXPECT_EQ(registry.RecordObject(&object), 0);
}

// Without SetOutputStream, both the "New Id" line and the listing go to std::cout. A plain
// KvCObject's type reads "class KvCObject".
TEST(KvManagerId, WritesToStdCoutWhenNoStreamIsSet)
{
    KvManagerId registry;
    registry.Init();
    KvCObject object;
    object.SetName("A");
    KvTest::CoutCapture capture;
    registry.RecordObject(object);
    registry.List();
    EXPECT_EQ(capture.Text(), "New Id :0  For name:A Type:class KvCObject\n"
                              "Id :0  For name:A Type:class KvCObject\n");
}

// The singleton lasts for the whole process, so it may already exist from another test; output
// from the first call is captured and dropped. Every later call prints one warning line and
// returns the same pointer.
TEST(KvManagerId, SecondCreateSingletonWarnsAndReturnsTheFirst)
{
    KvManagerId *first = nullptr;
    {
        KvTest::CoutCapture ignore;  // Another test may have made it already.
        first = KvManagerId::CreateSingleton();
    }
    ASSERT_NE(first, nullptr);
    KvTest::CoutCapture capture;
    EXPECT_EQ(KvManagerId::CreateSingleton(), first);
    EXPECT_EQ(KvManagerId::CreateSingleton(), first);
    EXPECT_EQ(capture.Text(), "Error singleton already created\n"
                              "Error singleton already created\n");
}
