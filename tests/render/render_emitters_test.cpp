// pyrelab-render and effects of several emitters: every emitter drawn with
// its own texture and colour, --emitter NAME alone, and the errors of a name
// the effect lacks or of a malformed block.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "object/kvceffect.h"
#include "object/kvcsystemeparticule.h"
#include "parameterfacts.h"
#include "pngwriter.h"
#include "runprogram.h"
#include "scratch.h"

using KvTest::ProgramRun;
using KvTest::RunRenderer;
using Korvane::RgbImage;

namespace {

const std::string DataDir = std::string(KORVANE_SOURCE_DIR) + "/Data";

// Sprites of one colour, standing still at (x, 0, 0), with a texture of the samples.
KvCSystemeParticule Sprites(float x, int red, int green, int blue, const char *texture)
{
    KvCSystemeParticule system;
    ApplyEditorStartValues(system);
    system.SetParticuleType(3);
    system.SetTextureName(texture);
    system.SetPoint1X(x);
    system.SetMaxSize(0.6f);
    system.SetMinSize(0.6f);
    system.SetMaxLifeSpan(30);
    system.SetMinLifeSpan(30);
    system.SetEmissionRate(2);
    system.SetMaxVelocityY(0.0f);
    system.SetMinVelocityY(0.0f);
    system.SetMaxColorR(red);
    system.SetMinColorR(red);
    system.SetMaxColorG(green);
    system.SetMinColorG(green);
    system.SetMaxColorB(blue);
    system.SetMinColorB(blue);
    return system;
}

class PyrelabRenderEmitters : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Red sprites on the left at the top level, unnamed; blue ones on the
        // right in a block named "blue", each with its own texture.
        KvCEffect effect;
        effect.GetSystem(0) = Sprites(-2.0f, 255, 0, 0, "glow.bmp");
        effect.InsertEmitter(1, {"blue", Sprites(2.0f, 0, 0, 255, "puff"), true});
        std::string error;
        ASSERT_TRUE(WriteParticuleEffect(effect, m_dir / "layers.part", &error)) << error;
    }

    ProgramRun Render(std::vector<std::string> extra)
    {
        std::vector<std::string> args = {"layers.part", "--seed", "3", "--ticks", "5", "--size",
                                         "64x64", "--rot-x", "0", "--rot-y", "0", "--no-floor",
                                         "--data", DataDir, "--out", "out.png"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunRenderer(args, m_dir.Path());
    }

    // Pixels that are mostly red and mostly blue, left and right of the middle.
    struct Sides {
        int redLeft = 0, redRight = 0, blueLeft = 0, blueRight = 0;
    };
    Sides Colours()
    {
        RgbImage image;
        std::string error;
        EXPECT_TRUE(Korvane::ReadPng(m_dir / "out.png", image, &error)) << error;
        Sides sides;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const unsigned char *p = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
                const bool left = x < image.width / 2;
                if (p[0] > 60 && p[0] > 3 * (p[1] + p[2]))
                    (left ? sides.redLeft : sides.redRight)++;
                if (p[2] > 60 && p[2] > 3 * (p[0] + p[1]))
                    (left ? sides.blueLeft : sides.blueRight)++;
            }
        return sides;
    }

    KvTest::ScratchDir m_dir;
};

}  // namespace

TEST_F(PyrelabRenderEmitters, DrawsEveryEmitterWithItsOwnTexture)
{
    const ProgramRun run = Render({});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Sides sides = Colours();
    EXPECT_GT(sides.redLeft, 10);
    EXPECT_GT(sides.blueRight, 10);
    EXPECT_EQ(sides.redRight, 0);
    EXPECT_EQ(sides.blueLeft, 0);
}

TEST_F(PyrelabRenderEmitters, OneEmitterAloneByNameOrLabel)
{
    struct Case {
        const char *emitter;
        bool red, blue;
    };
    for (const Case &c : {Case{"blue", false, true}, Case{"Emitter 1", true, false}}) {
        SCOPED_TRACE(c.emitter);
        const ProgramRun run = Render({"--emitter", c.emitter});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const Sides sides = Colours();
        EXPECT_EQ(sides.redLeft > 5, c.red);
        EXPECT_EQ(sides.blueRight > 5, c.blue);
        EXPECT_EQ(sides.redRight + sides.blueLeft, 0);
    }
}

TEST_F(PyrelabRenderEmitters, UnknownEmittersAndMalformedBlocksAreErrors)
{
    const ProgramRun unknown = Render({"--emitter", "smoke"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err,
              "pyrelab-render: the effect has no emitter \"smoke\"; its emitters: \"Emitter 1\", \"blue\"\n");
    // "Emitter 2" is the label of no unnamed emitter: the second one is named.
    EXPECT_EQ(Render({"--emitter", "Emitter 2"}).exitCode, 1);
    EXPECT_EQ(Render({"--emitter", ""}).exitCode, 2);

    {
        std::ofstream(m_dir / "layers.part", std::ios::app) << "<Emitter><Name>sparks<#Name><EmissionRate>3";
    }
    const ProgramRun malformed = Render({});
    EXPECT_EQ(malformed.exitCode, 1);
    EXPECT_NE(malformed.err.find("layers.part is not a particle-system file: its emitter 3 (sparks) has no "
                                 "<#Emitter> to end its block"),
              std::string::npos)
        << malformed.err;
    EXPECT_FALSE(std::ifstream(m_dir / "out.png").good());
}
