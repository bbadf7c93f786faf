// The effect description: one line per value, each bound to its own member
// of the system and its own field of the parsed values, with the reader's
// places numbering the required values.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "object/kvcsystemeparticule.h"
#include "object/kveffectdescription.h"
#include "object/kvparticulefile.h"

TEST(KvEffectDescription, KeysAreUniqueAndEveryRequiredValueHasItsOwnReaderPlace)
{
    std::set<std::string> keys;
    std::set<int> places;
    for (const KvEffectValue &value : KvEffectDescription::Values) {
        SCOPED_TRACE(value.Key);
        EXPECT_TRUE(keys.insert(value.Key).second) << "duplicate key";
        EXPECT_EQ(KvEffectDescription::Find(value.Key), &value);
        if (!KvEffectDescription::IsOptional(value)) {
            EXPECT_TRUE(places.insert(value.ReaderPlace).second) << "duplicate place";
            EXPECT_EQ(value.StandIn, nullptr);
        } else if (value.StandIn != nullptr) {
            // A stand-in key is one a file always has.
            const KvEffectValue *standIn = KvEffectDescription::Find(value.StandIn);
            ASSERT_NE(standIn, nullptr);
            EXPECT_FALSE(KvEffectDescription::IsOptional(*standIn));
            EXPECT_EQ(value.Fixed, 0.0);
        }
    }
    // The places count 1, 2, 3, ... without a gap.
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(*places.begin(), 1);
    EXPECT_EQ(*places.rbegin(), static_cast<int>(places.size()));
    EXPECT_EQ(KvEffectDescription::Find("Texture"), nullptr);
    EXPECT_EQ(KvEffectDescription::Find("emissionrate"), nullptr);
}

TEST(KvEffectDescription, EachValueIsBoundToItsOwnMemberAndField)
{
    // Every value at a number no other value has: a line bound to another
    // line's member or field shows as a mismatch or an overwrite.
    KvCSystemeParticule system;
    KvParticuleFileValues parsed;
    double number = 1.0;
    for (const KvEffectValue &value : KvEffectDescription::Values) {
        value.Set(system, number);
        value.SetParsed(parsed, number + 0.5);
        number += 1.0;
    }
    number = 1.0;
    for (const KvEffectValue &value : KvEffectDescription::Values) {
        SCOPED_TRACE(value.Key);
        EXPECT_EQ(value.Get(system), number);
        // An int field cuts the half off; a float field keeps it.
        EXPECT_EQ(value.Parsed(parsed), value.ReadAs == KvPartValueKind::Integer ? number : number + 0.5);
        number += 1.0;
    }
    EXPECT_EQ(system.GetParticuleType(), static_cast<int>(KvEffectDescription::Find("Type")->Get(system)));
    EXPECT_EQ(system.GetPoint1Y(), KvEffectDescription::Find("Point1y")->Get(system));
    EXPECT_EQ(system.GetMinWeight(), KvEffectDescription::Find("MinWeight")->Get(system));

    // Captured and applied to another system, the values make the same effect.
    system.SetTextureName("spark.bmp");
    const KvParticuleFileValues captured = CaptureParticuleSystem(system);
    EXPECT_TRUE(captured.HasTexture);
    EXPECT_EQ(captured.Texture, "spark.bmp");
    KvCSystemeParticule other;
    ApplyParticuleSystem(captured, other);
    other.SetTextureName(captured.Texture);
    EXPECT_EQ(FormatParticuleSystem(other), FormatParticuleSystem(system));
    EXPECT_EQ(CaptureParticuleSystem(other), captured);
}

TEST(KvEffectDescription, StandInsOfTheColourAtDeathAndTheBlendMode)
{
    const struct {
        const char *key;
        const char *standIn;  // null: the fixed number
        double fixed;
    } cases[] = {
        {"MaxEndColorR", "MaxColorR", 0}, {"MinEndColorR", "MinColorR", 0},
        {"MaxEndColorG", "MaxColorG", 0}, {"MinEndColorG", "MinColorG", 0},
        {"MaxEndColorB", "MaxColorB", 0}, {"MinEndColorB", "MinColorB", 0},
        {"MaxEndBlending", "MaxBlending", 0}, {"MinEndBlending", "MinBlending", 0},
        {"Blend", nullptr, 0},
    };
    KvCSystemeParticule system;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const KvEffectValue *value = KvEffectDescription::Find(c.key);
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(KvEffectDescription::IsOptional(*value));
        EXPECT_EQ(value->Written, KvPartValueKind::Integer);
        EXPECT_EQ(value->ReadAs, KvPartValueKind::Integer);
        if (c.standIn) {
            ASSERT_NE(value->StandIn, nullptr);
            EXPECT_STREQ(value->StandIn, c.standIn);
        } else {
            EXPECT_EQ(value->StandIn, nullptr);
            EXPECT_EQ(value->Fixed, c.fixed);
        }
        // A new system holds every such value at its stand-in's.
        EXPECT_EQ(value->Get(system), KvEffectDescription::StandInValue(*value, system));
    }
}
