// Over the life of a particle, without drawing: curves and their text, the
// flipbook frame at each age, the turned axes, the .part keys (round trip,
// old files untouched, malformed curves refused by key) and the random
// draws the new ranges add.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "object/kvcrandom.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvcurve.h"
#include "object/kveffectdescription.h"
#include "object/kvparticlemath.h"
#include "object/kvparticulefile.h"
#include "particle_helpers.h"

// Each text is parsed, written back by Format, then parsed again from that output, and the second
// parse must equal the first, so Format's output is itself valid input. The cases show that spaces
// and a trailing ';' are dropped, that blank text gives an empty curve, that two keys may share a
// time (a step), and that exponent form is written plainly (1e2 as 100).
TEST(KvCurve, TextReadsAndWritesBackTheSame)
{
    const struct {
        const char *text;
        KvCurveKind kind;
        const char *written;  // what Format gives back
    } cases[] = {
        {"0:0;0.2:255;1:0", KvCurveKind::Opacity, "0:0;0.2:255;1:0"},
        {" 0 : 100 ; 0.5:200;1:200; ", KvCurveKind::Size, "0:100;0.5:200;1:200"},
        {"0:255,255,255;1:255,128,0", KvCurveKind::Colour, "0:255,255,255;1:255,128,0"},
        {"0.25:40", KvCurveKind::Size, "0.25:40"},
        {"", KvCurveKind::Size, ""},
        {"   ", KvCurveKind::Colour, ""},
        {"0:1;0.5:2;0.5:3;1:4", KvCurveKind::Size, "0:1;0.5:2;0.5:3;1:4"},  // a step
        {"0:1e2;1:2.5", KvCurveKind::Size, "0:100;1:2.5"},
    };
    for (const auto &c : cases) {
        KvCurve curve;
        ASSERT_TRUE(curve.Parse(c.text, c.kind)) << c.text;
        EXPECT_EQ(curve.Format(c.kind), c.written) << c.text;
        KvCurve again;
        ASSERT_TRUE(again.Parse(curve.Format(c.kind), c.kind));
        EXPECT_EQ(again, curve) << c.text;
    }
}

// Keys are counted from 1, and an empty piece between two ';' still counts as a key, which is why
// ';;' fails as key 2. A value must be wholly numeric, so 12abc and nan are refused. Opacity runs
// 0 to 255 and size 0 to 10000.
TEST(KvCurve, MalformedTextsAreRefusedWithAReasonAndChangeNothing)
{
    const struct {
        const char *text;
        KvCurveKind kind;
        const char *reason;
    } cases[] = {
        {"0:0;0.5", KvCurveKind::Opacity, "key 2 has no ':' between its time and its value"},
        {"x:1", KvCurveKind::Size, "key 1 has no number for its time"},
        {"1.5:1", KvCurveKind::Size, "key 1 has a time outside 0 to 1"},
        {"-0.1:1", KvCurveKind::Size, "key 1 has a time outside 0 to 1"},
        {"0.5:1;0.2:1", KvCurveKind::Size, "key 2 comes before the key ahead of it"},
        {"0:1,2,3", KvCurveKind::Opacity, "key 1 needs one value"},
        {"0:1,2", KvCurveKind::Colour, "key 1 needs three values (red, green, blue)"},
        {"0:abc", KvCurveKind::Opacity, "key 1 has a value that is not a number"},
        {"0:12abc", KvCurveKind::Opacity, "key 1 has a value that is not a number"},
        {"0:nan", KvCurveKind::Opacity, "key 1 has a value that is not a number"},
        {"0:256", KvCurveKind::Opacity, "key 1 has a value outside 0 to 255"},
        {"0:-1", KvCurveKind::Size, "key 1 has a value outside 0 to 10000"},
        {"0:1;;1:2", KvCurveKind::Size, "key 2 has no ':' between its time and its value"},
        {"0:1;0.1:1;0.2:1;0.3:1;0.4:1;0.5:1;0.6:1;0.7:1;0.8:1", KvCurveKind::Size, "it has 9 keys, more than 8"},
    };
    for (const auto &c : cases) {
        KvCurve curve;
        // The starting text has one value per key, so for Colour cases it is parsed as Size,
        // because a colour curve would refuse it.
        ASSERT_TRUE(curve.Parse("0:5;1:6", c.kind == KvCurveKind::Colour ? KvCurveKind::Size : c.kind));
        const KvCurve before = curve;
        std::string why;
        EXPECT_FALSE(curve.Parse(c.text, c.kind, &why)) << c.text;
        EXPECT_EQ(why, c.reason) << c.text;
        // The curve must still equal its state before the bad parse, so a failed Parse leaves its
        // target as it was.
        EXPECT_EQ(curve, before) << c.text;
    }
}

// Between keys the value is linear in t: at 0.4, halfway from 0.2 to 0.6, it is 10 + 0.5 x (50 -
// 10) = 30. Before the first key and after the last, the nearest key's value is held.
TEST(KvCurve, LinearBetweenKeysAndEndValuesHeld)
{
    KvCurve curve;
    ASSERT_TRUE(curve.Parse("0.2:10;0.6:50;0.8:50", KvCurveKind::Size));
    const struct {
        float t, value;
    } cases[] = {{0.0f, 10}, {0.2f, 10}, {0.4f, 30}, {0.6f, 50}, {0.7f, 50}, {1.0f, 50}};
    for (const auto &c : cases)
        EXPECT_NEAR(curve.ValueAt(c.t), c.value, 1e-4) << c.t;
    KvCurve colour;
    ASSERT_TRUE(colour.Parse("0:0,100,200;1:200,100,0", KvCurveKind::Colour));
    // Given a channel index, each colour runs on its own: at 0.25, red goes 0 to 200 and gives 50,
    // green stays 100, and blue goes 200 to 0 and gives 150.
    EXPECT_NEAR(colour.ValueAt(0.25f, 0), 50, 1e-4);
    EXPECT_NEAR(colour.ValueAt(0.25f, 1), 100, 1e-4);
    EXPECT_NEAR(colour.ValueAt(0.25f, 2), 150, 1e-4);
}

TEST(KvCurve, KeysAreAddedInOrderMovedAndRemoved)
{
    KvCurve curve;
    // Add returns the index where the key lands in time order.
    EXPECT_EQ(curve.Add({0.5f, {100}}, KvCurveKind::Size), 0);
    // The key at 0 goes ahead of the one at 0.5, so it also returns 0.
    EXPECT_EQ(curve.Add({0.0f, {20}}, KvCurveKind::Size), 0);
    EXPECT_EQ(curve.Add({2.0f, {300}}, KvCurveKind::Opacity), 2);  // clamped to t 1, value 255
    EXPECT_EQ(curve.Format(KvCurveKind::Size), "0:20;0.5:100;1:255");
    // Moving the first key past the second changes its place.
    EXPECT_EQ(curve.Move(0, {0.75f, {60}}, KvCurveKind::Size), 1u);
    EXPECT_EQ(curve.Format(KvCurveKind::Size), "0.5:100;0.75:60;1:255");
    // Remove takes the index as it stands after the move, where index 1 is the 0.75 key.
    curve.Remove(1);
    EXPECT_EQ(curve.Format(KvCurveKind::Size), "0.5:100;1:255");
    // Keys with equal times are accepted, so the curve fills to MaxKeys with repeats of 0.9. One
    // more Add then returns -1 and leaves the count unchanged.
    while (curve.Count() < KvCurve::MaxKeys)
        curve.Add({0.9f, {1}}, KvCurveKind::Size);
    EXPECT_EQ(curve.Add({0.1f, {1}}, KvCurveKind::Size), -1);
    EXPECT_EQ(curve.Count(), KvCurve::MaxKeys);
}

// A 4 x 2 grid has 8 cells. Spread over the life, age 3 of 16 gives 3 x 8 / 16 = 1.5, so frame 1,
// and a start of 5 moves age 15's frame 7 to (7 + 5) mod 8 = 4. At 3 ticks a frame, age 25 reaches
// frame 8, which loops to 0 or holds at 7. In the still mode the start alone picks the frame, mod
// 8, so 11 gives 3 and -1 gives 7.
TEST(KvParticleMath, FlipbookFrameAtEachAge)
{
    KvParticleLook look;
    look.FlipColumns = 4;
    look.FlipRows = 2;
    // No flipbook: always frame 0.
    EXPECT_EQ(KvParticleMath::FlipFrame(KvParticleLook{}, 0, 10, 7), 0);
    const struct {
        int mode, frames, ticks, loop, start, total, age, frame;
    } cases[] = {
        // Spread over the life: 8 frames over 16 ticks, two ticks each.
        {0, 0, 1, 1, 0, 16, 0, 0},
        {0, 0, 1, 1, 0, 16, 3, 1},
        {0, 0, 1, 1, 0, 16, 15, 7},
        {0, 0, 1, 1, 5, 16, 15, 4},  // from frame 5, wrapping
        {0, 6, 1, 1, 0, 12, 11, 5},  // 6 frames of the 8 cells
        {0, 99, 1, 1, 0, 16, 15, 7},  // more frames than cells: all cells
        // A fixed rate of 3 ticks a frame, looping or holding the last.
        {1, 0, 3, 1, 0, 100, 8, 2},
        {1, 0, 3, 1, 0, 100, 25, 0},
        {1, 0, 3, 0, 0, 100, 25, 7},
        {1, 0, 3, 1, 6, 100, 6, 0},
        {1, 0, 0, 1, 0, 100, 5, 5},  // ticks below 1 count as 1
        // One still frame per particle; a start beyond the frames wraps.
        {2, 0, 1, 1, 3, 100, 50, 3},
        {2, 0, 1, 1, 11, 100, 50, 3},
        {2, 0, 1, 1, -1, 100, 50, 7},
        {7, 0, 1, 1, 0, 16, 3, 1},  // an unknown mode spreads over the life
    };
    for (const auto &c : cases) {
        look.FlipMode = c.mode;
        look.FlipFrames = c.frames;
        look.FlipTicksPerFrame = c.ticks;
        look.FlipLoop = c.loop;
        EXPECT_EQ(KvParticleMath::FlipFrame(look, c.start, c.total, c.age), c.frame)
            << "mode " << c.mode << " start " << c.start << " age " << c.age;
    }
}

TEST(KvParticleMath, CellsRunInReadingOrderAsThePictureIsSeen)
{
    KvParticleLook look;
    look.FlipColumns = 4;
    look.FlipRows = 2;
    float st[4][2];
    // Frame 0 is the top-left cell: texture row 0 is the picture's bottom.
    KvParticleMath::FlipCorners(look, 0, 0.0f, 0.0f, st);
    EXPECT_FLOAT_EQ(st[0][0], 0.0f);
    EXPECT_FLOAT_EQ(st[0][1], 0.5f);
    EXPECT_FLOAT_EQ(st[2][0], 0.25f);
    EXPECT_FLOAT_EQ(st[2][1], 1.0f);
    // Frame 5: second row, second column, moved in by the inset.
    KvParticleMath::FlipCorners(look, 5, 0.01f, 0.02f, st);
    EXPECT_FLOAT_EQ(st[0][0], 0.26f);
    EXPECT_FLOAT_EQ(st[0][1], 0.02f);
    EXPECT_FLOAT_EQ(st[2][0], 0.49f);
    EXPECT_FLOAT_EQ(st[2][1], 0.48f);
    // Without a grid, the whole texture and no inset.
    KvParticleMath::FlipCorners(KvParticleLook{}, 0, 0.01f, 0.01f, st);
    EXPECT_EQ(st[1][0], 1.0f);
    EXPECT_EQ(st[1][1], 0.0f);
}

TEST(KvParticleMath, TurnedAxesTurnCounterClockwiseAndNoTurnKeepsThemToTheBit)
{
    const KvCVec3D right(0.3f, 0.1f, 0.7f);
    const KvCVec3D up(-0.2f, 0.9f, 0.05f);
    KvCVec3D r;
    KvCVec3D u;
    // A turn of 0 is checked with exact equality, so the axes must come back bit for bit, not
    // merely close.
    KvParticleMath::TurnedAxes(right, up, 0.0f, r, u);
    EXPECT_EQ(r, right);
    EXPECT_EQ(u, up);
    // At 90 degrees right (1,0,0) goes onto (0,1,0) and up onto (-1,0,0), a counter-clockwise
    // turn.
    KvParticleMath::TurnedAxes(KvCVec3D(1, 0, 0), KvCVec3D(0, 1, 0), 90.0f, r, u);
    EXPECT_NEAR(r.x, 0.0f, 1e-6);
    EXPECT_NEAR(r.y, 1.0f, 1e-6);
    EXPECT_NEAR(u.x, -1.0f, 1e-6);
    EXPECT_NEAR(u.y, 0.0f, 1e-6);
    // A start angle of 10 plus 2.5 per tick over 4 ticks gives 10 + 2.5 x 4 = 20.
    EXPECT_FLOAT_EQ(KvParticleMath::TurnAtAge(10.0f, 2.5f, 4), 20.0f);
}

TEST(KvParticleMath, CurvesReplaceTheLinesOfSizeColourAndOpacity)
{
    KvParticleLook look;
    // Without curves: the growth line and the birth-to-end colour.
    EXPECT_FLOAT_EQ(KvParticleMath::LookSize(1.0f, 200.0f, 10, 5, look), 1.5f);
    ASSERT_TRUE(look.SizeKeys.Parse("0:100;0.5:300;1:0", KvCurveKind::Size));
    // With a curve, growth is ignored and the curve gives a percent of the birth size: at half
    // life it reads 300, so 2 x 3 = 6, and at age 0 it reads 100, so 2.
    EXPECT_FLOAT_EQ(KvParticleMath::LookSize(2.0f, 200.0f, 10, 5, look), 6.0f);
    EXPECT_FLOAT_EQ(KvParticleMath::LookSize(2.0f, 200.0f, 10, 0, look), 2.0f);

    const unsigned char birth[4] = {200, 100, 50, 128};
    const unsigned char end[4] = {0, 0, 0, 0};
    unsigned char rgba[4];
    // Only the opacity curve: colours still run to their end bytes.
    ASSERT_TRUE(look.BlendingKeys.Parse("0:255;1:0", KvCurveKind::Opacity));
    // At half life red is halfway from 200 to 0, so 100, and the opacity curve reads 127.5 of 255,
    // which halves the birth alpha of 128 to 64.
    KvParticleMath::LookColour(birth, end, 10, 5, look, rgba);
    EXPECT_EQ(rgba[0], 100);
    EXPECT_EQ(rgba[3], 64);
    // The colour curve scales the birth colour; the end colour is not used.
    ASSERT_TRUE(look.ColorKeys.Parse("0:255,255,255;1:0,255,255", KvCurveKind::Colour));
    // At half life the curve reads 127.5 for red and 255 for green and blue, so red is 200 x 0.5 =
    // 100 while green and blue keep their birth bytes of 100 and 50.
    KvParticleMath::LookColour(birth, end, 10, 5, look, rgba);
    EXPECT_EQ(rgba[0], 100);
    EXPECT_EQ(rgba[1], 100);
    EXPECT_EQ(rgba[2], 50);
}

namespace {

// An effect with every new key set away from its stand-in.
void SetOverLife(KvCSystemeParticule &s)
{
    s.SetFlipColumns(4);
    s.SetFlipRows(3);
    s.SetFlipFrames(10);
    s.SetFlipMode(1);
    s.SetFlipTicksPerFrame(5);
    s.SetFlipLoop(0);
    s.SetMaxFlipStart(9);
    s.SetMinFlipStart(2);
    s.SetMaxRotation(360.0f);
    s.SetMinRotation(-12.5f);
    s.SetMaxSpin(3.25f);
    s.SetMinSpin(-1.0f);
    KvCurve size;
    KvCurve opacity;
    KvCurve colour;
    size.Parse("0:50;0.5:200;1:100", KvCurveKind::Size);
    opacity.Parse("0:0;0.2:255;1:0", KvCurveKind::Opacity);
    colour.Parse("0:255,255,255;1:255,64,0", KvCurveKind::Colour);
    s.SetSizeKeys(size);
    s.SetBlendingKeys(opacity);
    s.SetColorKeys(colour);
}

}  // namespace

// The editor's start values write the old format. Reading it back must give the same bytes, so
// over-life keys at their defaults add no lines, and a file without them reads back as a 1 x 1
// grid that loops, with no size curve.
TEST(OverLifeKeys, RoundTripAndOldFilesStayByteForByte)
{
    KvCSystemeParticule plain;
    ApplyEditorStartValues(plain);
    const std::string old = FormatParticuleSystem(plain);
    // A file without the keys reads back to one that writes the same bytes.
    KvCSystemeParticule reread;
    ApplyParticuleSystem(ParseParticuleSystem(old), reread);
    reread.SetTextureName(plain.GetTextureName());
    EXPECT_EQ(FormatParticuleSystem(reread), old);
    EXPECT_EQ(reread.GetFlipColumns(), 1);
    EXPECT_EQ(reread.GetFlipRows(), 1);
    EXPECT_EQ(reread.GetFlipLoop(), 1);
    EXPECT_FALSE(reread.GetSizeKeys().IsOn());

    // full starts as a copy of plain, so the two texts differ only by what the over-life keys add.
    KvCSystemeParticule full = plain;
    SetOverLife(full);
    const std::string text = FormatParticuleSystem(full);
    // The old lines come first and unchanged; the curves stand before the texture.
    EXPECT_EQ(text.rfind(old.substr(0, old.find("<Texture>")), 0), 0u);
    // The last entry also checks that the colour curve's line comes directly before the texture
    // line.
    for (const char *line : {"<FlipColumns>4<#FlipColumns>\n", "<FlipLoop>0<#FlipLoop>\n",
                             "<MinRotation>-12.5<#MinRotation>\n", "<MaxSpin>3.25<#MaxSpin>\n",
                             "<SizeKeys>0:50;0.5:200;1:100<#SizeKeys>\n",
                             "<BlendingKeys>0:0;0.2:255;1:0<#BlendingKeys>\n",
                             "<ColorKeys>0:255,255,255;1:255,64,0<#ColorKeys>\n<Texture>"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    KvCSystemeParticule read;
    ApplyParticuleSystem(ParseParticuleSystem(text), read);
    read.SetTextureName(full.GetTextureName());
    EXPECT_EQ(FormatParticuleSystem(read), text);
    EXPECT_EQ(read.GetFlipTicksPerFrame(), 5);
    EXPECT_FLOAT_EQ(read.GetMaxRotation(), 360.0f);
    EXPECT_EQ(read.GetColorKeys(), full.GetColorKeys());
    // Capture and apply (the editor's undo) carry them too.
    KvCSystemeParticule restored;
    // Capture and Apply carry the keys without going through text. Plain's capture differs from
    // full's, so the keys take part in the comparison.
    ApplyParticuleSystem(CaptureParticuleSystem(full), restored);
    restored.SetTextureName(full.GetTextureName());
    EXPECT_EQ(FormatParticuleSystem(restored), text);
    EXPECT_EQ(CaptureParticuleSystem(restored), CaptureParticuleSystem(full));
    EXPECT_NE(CaptureParticuleSystem(plain), CaptureParticuleSystem(full));
}

TEST(OverLifeKeys, AMalformedCurveIsRefusedWithItsKeyNamed)
{
    KvCSystemeParticule plain;
    ApplyEditorStartValues(plain);
    const std::string old = FormatParticuleSystem(plain);
    const struct {
        const char *line;
        const char *key;
        const char *reason;
    } cases[] = {
        {"<SizeKeys>0:100;0.5<#SizeKeys>", "SizeKeys",
         "its SizeKeys value is not a curve: key 2 has no ':' between its time and its value"},
        {"<BlendingKeys>0:300<#BlendingKeys>", "BlendingKeys",
         "its BlendingKeys value is not a curve: key 1 has a value outside 0 to 255"},
        {"<ColorKeys>0:255<#ColorKeys>", "ColorKeys",
         "its ColorKeys value is not a curve: key 1 needs three values (red, green, blue)"},
        {"<ColorKeys>0:1,2,3", "ColorKeys", "it has no ColorKeys value"},
    };
    // Each bad line goes just before <Texture>, where the writer puts the curves. The reason is
    // the curve's own reason behind a prefix naming the key, and an opening tag with no closing
    // tag counts as no value. The overload with out-parameters returns false, while the
    // one-argument form throws.
    for (const auto &c : cases) {
        std::string text = old;
        text.insert(text.find("<Texture>"), std::string(c.line) + "\n");
        KvParticuleFileValues values;
        std::string key;
        std::string reason;
        EXPECT_FALSE(ParseParticuleSystem(text, values, &key, &reason)) << c.line;
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(reason, c.reason);
        EXPECT_ANY_THROW(ParseParticuleSystem(text)) << c.line;
    }
}

TEST(OverLifeKeys, NewDrawsComeAfterAllOthersAndOnlyFromRangesThatDiffer)
{
    // Three particles with fixed over-life values take the draws they always
    // took; ranges that differ add their draws behind every other one.
    auto build = [](void (*setup)(KvCSystemeParticule &), std::vector<KvCParticule> &out) {
        // build seeds the generator with 5, makes three particles and returns the next draw, which
        // shows how many draws the three particles used.
        KvCSystemeParticule s;
        s.SetMinColorR(10);
        s.SetMaxColorR(20);
        setup(s);
        KvCRandom::Seed(5);
        for (int i = 0; i < 3; ++i)
            s.CreateNewParticle();
        out = s.GetParticles();
        return KvCRandom::Rand();
    };
    std::vector<KvCParticule> plain;
    std::vector<KvCParticule> fixed;
    std::vector<KvCParticule> ranged;
    const int nextPlain = build([](KvCSystemeParticule &) {}, plain);
    const int nextFixed = build(
        [](KvCSystemeParticule &s) {
            s.SetFlipColumns(4);
            s.SetMinFlipStart(3);
            s.SetMaxFlipStart(3);
            s.SetMinRotation(30.0f);
            s.SetMaxRotation(30.0f);
            s.SetMinSpin(2.0f);
            s.SetMaxSpin(2.0f);
        },
        fixed);
    const int nextRanged = build(
        [](KvCSystemeParticule &s) {
            s.SetMinFlipStart(0);
            s.SetMaxFlipStart(15);
            s.SetMinRotation(0.0f);
            s.SetMaxRotation(360.0f);
            s.SetMinSpin(-5.0f);
            s.SetMaxSpin(5.0f);
        },
        ranged);
    // Ranges whose ends are equal take no draws: the fixed build leaves the generator where the
    // plain build does.
    EXPECT_EQ(nextFixed, nextPlain);
    // Replaying the generator shows 17 draws per particle for plain and 20 for ranged, three more
    // for each particle.
    KvCRandom::Seed(5);
    for (int i = 0; i < 3 * 17; ++i)
        KvCRandom::Rand();
    EXPECT_EQ(KvCRandom::Rand(), nextPlain);
    KvCRandom::Seed(5);
    for (int i = 0; i < 3 * 20; ++i)
        KvCRandom::Rand();
    EXPECT_EQ(KvCRandom::Rand(), nextRanged);
    ASSERT_EQ(ranged.size(), 3u);
    // The first particle's other birth values are those drawn without the ranges.
    EXPECT_EQ(ranged[0].ColorR, plain[0].ColorR);
    EXPECT_EQ(ranged[0].TotalLife, plain[0].TotalLife);
    EXPECT_EQ(ranged[0].ParticleGravity, plain[0].ParticleGravity);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fixed[i].FlipStart, 3);
        EXPECT_EQ(fixed[i].Rotation, 30.0f);
        EXPECT_EQ(fixed[i].Spin, 2.0f);
        // With no rotation range set, plain particles keep rotation 0.
        EXPECT_EQ(plain[i].Rotation, 0.0f);
        EXPECT_GE(ranged[i].FlipStart, 0);
        EXPECT_LE(ranged[i].FlipStart, 15);
        EXPECT_GE(ranged[i].Rotation, 0.0f);
        EXPECT_LE(ranged[i].Rotation, 360.0f);
        EXPECT_GE(ranged[i].Spin, -5.0f);
        EXPECT_LE(ranged[i].Spin, 5.0f);
    }
}
