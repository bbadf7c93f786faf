/*
 * Checks the base object and its 3D subclass: their default values, the file constructor and
 * LoadFile, copies, the six-line ShowInfo dump, and how angles are wrapped. A missing or
 * unreadable file leaves the defaults in place. Angles are clamped and flipped rather than taken
 * modulo 360.
 */
#include <gtest/gtest.h>

#include "capture.h"
#include "object/kvcobject3d.h"

TEST(KvCObject, DefaultValues)
{
    KvCObject o;
    EXPECT_EQ(o.GetId(), -1);
    EXPECT_EQ(o.GetName(), "KVCOBJECTERROR");
    EXPECT_EQ(o.GetType(), "class KvCObject *");
}

TEST(KvCObject, FileConstructorAndLoadFileReadNothing)
{
    // A path that does not exist still yields the default id, name and type strings.
    KvCObject fromMissing("/no/such/file.obj");
    EXPECT_EQ(fromMissing.GetId(), -1);
    EXPECT_EQ(fromMissing.GetName(), "KVCOBJECTERROR");
    EXPECT_EQ(fromMissing.GetType(), "class KvCObject *");
    KvCObject o;
    // LoadFile reports true for an existing file and for an empty path alike, and neither call
    // changes the name.
    EXPECT_TRUE(o.LoadFile("/etc/hostname"));
    EXPECT_TRUE(o.LoadFile(""));
    EXPECT_EQ(o.GetName(), "KVCOBJECTERROR");
    // The capture is created just before Draw, so an empty text means the base Draw writes nothing
    // to std::cout.
    KvTest::CoutCapture capture;
    o.Draw();
    EXPECT_EQ(capture.Text(), "");
}

TEST(KvCObject, AccessorsAndCopies)
{
    KvCObject o;
    o.SetId(7);
    o.SetName("fire");
    o.SetType("class Fire *");
    // The copy constructor and assignment both carry over id, name and type.
    KvCObject copy(o);
    EXPECT_EQ(copy.GetId(), 7);
    EXPECT_EQ(copy.GetName(), "fire");
    EXPECT_EQ(copy.GetType(), "class Fire *");
    KvCObject assigned;
    assigned = o;
    EXPECT_EQ(assigned.GetName(), "fire");
    // SetIdName sets the id and the name together from one pair.
    o.SetIdName(KvIdName{12, "smoke"});
    EXPECT_EQ(o.GetId(), 12);
    EXPECT_EQ(o.GetName(), "smoke");
}

TEST(KvCObject3D, ConstructorValues)
{
    KvCObject3D o;
    EXPECT_EQ(o.GetName(), "KvCObject3D");
    EXPECT_EQ(o.GetType(), "class KvCObject3D *");
    EXPECT_EQ(o.GetId(), -1);
    // The exact float comparison holds because both sides come from the same 0.01f literal.
    EXPECT_EQ(o.Velocity.x, 0.01f);
    EXPECT_EQ(o.Velocity.y, 0.0f);
    EXPECT_EQ(o.Acceleration, 0.0);
    EXPECT_EQ(o.Life, 0.0);
    EXPECT_EQ(o.AngleX, 0.0f);
}

TEST(KvCObject3D, ShowInfoDumpsSixLines)
{
    KvCObject3D o;
    KvTest::CoutCapture capture;
    o.ShowInfo();
    EXPECT_EQ(capture.Text(),
              "Name :KvCObject3D Id:-1\n"
              "Position X:0.000000 Y:0.000000 Z:0.000000\n"
              "Velocity X:0.010000 Y:0.000000 Z:0.000000\n"
              "Acceleration :0.000000\n"
              "Gravity X:0.000000 Y:0.000000 Z:0.000000\n"
              "Life :0.000000\n");
}

TEST(KvCObject3D, ShowInfoFormatsLongNamesAndLargeNumbersInFull)
{
    KvCObject3D o;
    const std::string longName(5000, 'n');
    o.SetName(longName);
    o.SetId(41);
    o.Position.SetValue(1e30f, -2.5f, 3);
    o.Life = 1e300;
    KvTest::CoutCapture capture;
    o.ShowInfo();
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Name :" + longName + " Id:41");
    EXPECT_EQ(lines[1].substr(0, 12), "Position X:1");
    EXPECT_NE(lines[1].find(" Y:-2.500000 Z:3.000000"), std::string::npos);
    EXPECT_EQ(lines[5].size(), std::string("Life :").size() + 301 + 7);
}

// Below 0 gives 359 and above 359 gives 0, even 725, which a modulo would turn into 5. SetAngleX,
// SetAngleY and the static WrapAngle all follow this one rule.
TEST(KvCObject3D, AngleRangeIsClampAndFlip)
{
    struct Case {
        float in, out;
    } cases[] = {{-5, 359}, {360, 0}, {359.5f, 0}, {359, 359}, {0, 0}, {180.25f, 180.25f},
                 {725, 0}, {-0.001f, 359}};
    for (const Case &c : cases) {
        KvCObject3D o;
        o.SetAngleX(c.in);
        o.SetAngleY(c.in);
        EXPECT_EQ(o.AngleX, c.out) << c.in;
        EXPECT_EQ(o.AngleY, c.out) << c.in;
        EXPECT_EQ(KvCObject3D::WrapAngle(c.in), c.out) << c.in;
    }
}

// SetAngleZ stores 400 unchanged, and only WrapAngles brings it to 0. SetAngles wraps all three at
// once: -1 and -30 become 359, and 370 becomes 0.
TEST(KvCObject3D, AngleZIsStoredAsGivenUntilWrapped)
{
    KvCObject3D o;
    o.SetAngleZ(400);
    EXPECT_EQ(o.AngleZ, 400.0f);
    o.WrapAngles();
    EXPECT_EQ(o.AngleZ, 0.0f);
    o.SetAngles(-1, 370, -30);
    EXPECT_EQ(o.AngleX, 359.0f);
    EXPECT_EQ(o.AngleY, 0.0f);
    EXPECT_EQ(o.AngleZ, 359.0f);
}
