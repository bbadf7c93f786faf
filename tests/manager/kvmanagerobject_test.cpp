// The object manager: Add through the registry, lookups, the listing's exact
// layout, Reset, and failing Adds that leave the table as it was.
#include <gtest/gtest.h>

#include <sstream>

#include "capture.h"
#include "manager/kvmanagerobject.h"
#include "object/kvcobject3d.h"

namespace {

// Derived managers set the current object; so does this one, for the listing.
class ObjectManager : public KvManagerObject<KvCObject3D> {
public:
    // Sets CurrentId, which List reports as the current object.
    void SetCurrentId(Korvane::KvId id) { CurrentId = id; }
    // Gives 0 while Table is null, as on a manager that was never initialised.
    size_t Count() const { return Table ? Table->size() : 0; }
};

class KvManagerObjectTest : public ::testing::Test {
protected:
    // The manager gets the registry before Init. Its own stream stays apart from the registry's,
    // so a test can tell which of the two wrote a line.
    void SetUp() override
    {
        m_registry.SetOutputStream(&m_registryOut);
        m_registry.Init();
        m_manager.SetOutputStream(&m_out);
        m_manager.SetManagerId(&m_registry);
        m_manager.Init();
    }

    // The returned object keeps the default type text "class KvCObject3D *", as the check on y
    // shows.
    static KvCObject3D Named(const std::string &name)
    {
        KvCObject3D object;
        object.SetName(name);
        return object;
    }

    std::ostringstream m_registryOut;
    std::ostringstream m_out;
    KvManagerId m_registry;
    ObjectManager m_manager;
};

// The 65-dash rule that follows the object lines and closes the listing.
const std::string kRule(65, '-');
// The header shows the type text with its " *", unlike the cut type the registry stores.
const std::string kHeader =
    "---------------List of Object Type :class KvCObject3D *--------------\n";

}  // namespace

// Add records a copy through the registry and stores it under the identifier that comes back, so
// "other" takes 0 and the two X objects take 1 and 2. The stored copies carry the cut type, the
// rename to "X0" and fields such as Life. The x and y objects keep identifier -1 and their own
// name and type.
TEST_F(KvManagerObjectTest, AddStoresRecordedCopies)
{
    KvCObject3D x = Named("X");
    x.Life = 42;
    KvCObject3D y = Named("X");
    // Something else recorded first: the manager's objects get n and n + 1.
    KvCObject3D other = Named("other");
    m_registry.RecordObject(other);
    ASSERT_TRUE(m_manager.Add(x));
    ASSERT_TRUE(m_manager.Add(y));

    // The caller's objects are untouched.
    EXPECT_EQ(x.GetId(), -1);
    EXPECT_EQ(x.GetName(), "X");
    EXPECT_EQ(y.GetType(), "class KvCObject3D *");

    const KvCObject3D *first = m_manager.GetObject(1);
    const KvCObject3D *second = m_manager.GetObject(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetId(), 1);
    EXPECT_EQ(first->GetName(), "X");
    EXPECT_EQ(first->GetType(), "class KvCObject3D");
    EXPECT_EQ(first->Life, 42);
    EXPECT_EQ(second->GetId(), 2);
    EXPECT_EQ(second->GetName(), "X0");
    EXPECT_EQ(m_manager.GetObject(0), nullptr);  // recorded, not added
    EXPECT_EQ(m_manager.GetObject(3), nullptr);
    EXPECT_EQ(m_registryOut.str(), "New Id :0  For name:other Type:class KvCObject3D\n"
                                   "New Id :1  For name:X Type:class KvCObject3D\n"
                                   "New Id :2  For name:X0 Type:class KvCObject3D\n");
    // Successful Adds write nothing to the manager's own stream.
    EXPECT_EQ(m_out.str(), "");
}

// An empty manager lists only the header, one rule, the total of 0, current identifier -1 and the
// closing rule.
TEST_F(KvManagerObjectTest, ListOfAnEmptyManager)
{
    m_manager.List();
    EXPECT_EQ(m_out.str(), kHeader + kRule + "\n" +
                               " Number Total of Object : 0\n"
                               " Current Object Id : -1\n" +
                               kRule + "\n");
}

// Lines take the form " Id:n Name :name" in rising identifier order. The second "fire" shows as
// "fire0", and the totals give the count 3 and the current identifier set just before.
TEST_F(KvManagerObjectTest, ListShowsObjectsInRisingIdentifierOrder)
{
    m_manager.Add(Named("fire"));
    m_manager.Add(Named("smoke"));
    m_manager.Add(Named("fire"));
    m_manager.SetCurrentId(1);
    m_manager.List();
    EXPECT_EQ(m_out.str(), kHeader +
                               " Id:0 Name :fire\n"
                               " Id:1 Name :smoke\n"
                               " Id:2 Name :fire0\n" +
                               kRule + "\n" +
                               " Number Total of Object : 3\n"
                               " Current Object Id : 1\n" +
                               kRule + "\n");
}

// Reset drops every entry and sets the current identifier back to -1. It leaves the registry
// alone, so "c" is stored under the next identifier, 2.
TEST_F(KvManagerObjectTest, ResetEmptiesTheTableAndClearsTheCurrentObject)
{
    m_manager.Add(Named("a"));
    m_manager.Add(Named("b"));
    m_manager.SetCurrentId(1);
    m_manager.Reset();
    EXPECT_EQ(m_manager.GetObject(0), nullptr);
    EXPECT_EQ(m_manager.GetObject(1), nullptr);
    m_manager.List();
    EXPECT_NE(m_out.str().find(" Number Total of Object : 0\n Current Object Id : -1\n"),
              std::string::npos);
    // The table stays: adding goes on, with the registry's next identifier.
    EXPECT_TRUE(m_manager.Add(Named("c")));
    EXPECT_NE(m_manager.GetObject(2), nullptr);
}

// The uninitialised registry makes RecordObject throw KvCExpRecordObject. Add catches it, writes
// the "record object" line to its own stream and returns false, and the one stored object stays.
TEST_F(KvManagerObjectTest, FailedRecordingLeavesTheTableAlone)
{
    m_manager.Add(Named("kept"));
    KvManagerId notReady;  // never initialised: recording fails
    m_manager.SetManagerId(&notReady);
    KvTest::CoutCapture capture;
    EXPECT_FALSE(m_manager.Add(Named("lost")));
    EXPECT_EQ(m_out.str(), "Managerobject:: Exception record object\n");
    // The registry's own report went to standard output first.
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], "* Module : Korvane::KvId KvManagerId::RecordObject(KvCObject &object)");
    EXPECT_EQ(m_manager.Count(), 1u);
    EXPECT_EQ(m_manager.GetObject(0)->GetName(), "kept");
}

// After the registry's Reset, identifier 0 is handed out again while the table already holds it.
// Add then returns false with the "add object" line and keeps the old entry.
TEST_F(KvManagerObjectTest, OtherFailuresAreAddFailures)
{
    m_manager.Add(Named("kept"));
    // The registry was reset under the manager: identifier 0 comes again,
    // and the object already stored under it must not be replaced.
    m_registry.Reset();
    EXPECT_FALSE(m_manager.Add(Named("again")));
    EXPECT_EQ(m_out.str(), "Managerobject:: Exception add object\n");
    EXPECT_EQ(m_manager.GetObject(0)->GetName(), "kept");
    EXPECT_EQ(m_manager.Count(), 1u);

    // No registry, or no table yet: refused before anything is recorded.
    ObjectManager noRegistry;
    noRegistry.SetOutputStream(&m_out);
    noRegistry.Init();
    m_out.str("");
    EXPECT_FALSE(noRegistry.Add(Named("x")));
    EXPECT_EQ(m_out.str(), "Managerobject:: Exception add object\n");
    EXPECT_EQ(noRegistry.Count(), 0u);

    ObjectManager noTable;
    noTable.SetOutputStream(&m_out);
    noTable.SetManagerId(&m_registry);
    m_out.str("");
    m_registryOut.str("");
    EXPECT_FALSE(noTable.Add(Named("y")));
    EXPECT_EQ(m_out.str(), "Managerobject:: Exception add object\n");
    // An empty registry stream shows the missing table was caught before anything was recorded.
    EXPECT_EQ(m_registryOut.str(), "");
    EXPECT_EQ(noTable.GetObject(0), nullptr);
}

// This manager adds nothing to the base: even code 31401, which the texture manager lists on, is
// answered with 0 and no follow-up.
TEST_F(KvManagerObjectTest, ActionsAndMessagesGetTheBaseAnswer)
{
    KvCAction followUp(9);
    KvCAction incoming(31401);
    incoming.NextAction = &followUp;
    EXPECT_EQ(m_manager.InputAction(incoming).Action, 0);
    EXPECT_EQ(m_manager.InputAction(incoming).NextAction, nullptr);
    EXPECT_EQ(m_manager.InputMessage(KvCMessage()).Action, 0);
}

// The five lines are the header, a rule, the total, the current identifier and a rule. No object
// lines appear, since nothing was added.
TEST(KvManagerObject, WritesToStdCoutWhenNoStreamIsSet)
{
    KvManagerObject<KvCObject> manager;
    manager.Init();
    KvTest::CoutCapture capture;
    manager.List();
    EXPECT_EQ(capture.Lines().at(0),
              "---------------List of Object Type :class KvCObject *--------------");
    EXPECT_EQ(capture.Lines().size(), 5u);
}
