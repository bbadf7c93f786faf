// CGlView with several emitters: the selected one is what the rows edit and
// the outline shows, each emitter keeps its own texture through selection,
// insertion, moves and removal, and a frame draws every shown emitter.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "capture.h"
#include "cglview.h"
#include "glcapture.h"
#include "parameterfacts.h"

namespace {

const std::string Textures = std::string(KORVANE_SOURCE_DIR) + "/Data/Textures";

class CGlViewEmitters : public KvTest::GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        m_view.m_strTextureFolder = Textures;
        ASSERT_EQ(m_view.InitScene(), 1) << m_view.LastError();
        m_view.ResizeScene(Size, Size);
        m_view.SetRotX(0.0);
        m_view.SetRotY(0.0);
        m_view.m_bShowFloor = false;
    }
    void TearDown() override
    {
        m_view.ReleaseScene();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        GlTest::TearDown();
    }

    // Untextured still points of one colour at (x, 0, 0).
    static KvEffectEmitter Points(const char *name, float x, int red, int blue)
    {
        KvEffectEmitter emitter;
        emitter.Name = name;
        KvCSystemeParticule &s = emitter.System;
        ApplyEditorStartValues(s);
        s.SetParticuleType(1);
        s.SetPoint1X(x);
        s.SetMaxVelocityY(0.0f);
        s.SetMinVelocityY(0.0f);
        s.SetMinLifeSpan(20);
        s.SetMaxLifeSpan(20);
        for (auto set : {&KvCSystemeParticule::SetMaxColorR, &KvCSystemeParticule::SetMinColorR})
            (s.*set)(red);
        for (auto set : {&KvCSystemeParticule::SetMaxColorG, &KvCSystemeParticule::SetMinColorG})
            (s.*set)(0);
        for (auto set : {&KvCSystemeParticule::SetMaxColorB, &KvCSystemeParticule::SetMinColorB})
            (s.*set)(blue);
        s.SetMinBlending(255);
        return emitter;
    }

    CGlView m_view;
};

}  // namespace

TEST_F(CGlViewEmitters, EachEmitterKeepsItsOwnTexture)
{
    const unsigned int twirl = m_view.m_nTexture;
    ASSERT_NE(twirl, 0u);
    EXPECT_EQ(m_view.System().TextureId, static_cast<int>(twirl));
    EXPECT_EQ(m_view.TexturePathOf(0), CGlView::StartTextureFile(Textures));

    // A new emitter has no texture of its own, and the selection stays put.
    EXPECT_EQ(m_view.InsertEmitter(0, Points("smoke", 0, 0, 0)), 0u);
    EXPECT_EQ(m_view.SelectedEmitter(), 1u);
    EXPECT_EQ(m_view.m_nTexture, twirl);
    EXPECT_EQ(m_view.m_Effect.GetSystem(0).TextureId, 0);

    m_view.SelectEmitter(0);
    EXPECT_EQ(&m_view.System(), &m_view.m_Effect.GetSystem(0));
    EXPECT_EQ(m_view.m_nTexture, 0u);
    ASSERT_TRUE(m_view.LoadTexture(Textures + "/smoke.png")) << m_view.LastError();
    const unsigned int smoke = m_view.m_nTexture;
    EXPECT_NE(smoke, twirl);
    EXPECT_EQ(m_view.System().TextureId, static_cast<int>(smoke));
    // The other emitter's texture stayed, with its name.
    EXPECT_TRUE(glIsTexture(twirl));
    EXPECT_EQ(m_view.m_Effect.GetSystem(1).TextureId, static_cast<int>(twirl));
    EXPECT_EQ(m_view.TexturePathOf(0), Textures + "/smoke.png");

    // Moves carry the selection and the textures with their emitters.
    m_view.MoveEmitter(0, 1);
    EXPECT_EQ(m_view.SelectedEmitter(), 1u);
    EXPECT_EQ(m_view.m_nTexture, smoke);
    EXPECT_EQ(m_view.m_Effect.GetEmitter(1).Name, "smoke");
    m_view.SelectEmitter(0);
    EXPECT_EQ(m_view.m_nTexture, twirl);
    EXPECT_EQ(m_view.TexturePathOf(1), Textures + "/smoke.png");

    // Removing the selected emitter frees its texture and passes the selection on.
    EXPECT_TRUE(m_view.RemoveEmitter(0));
    EXPECT_FALSE(glIsTexture(twirl));
    EXPECT_EQ(m_view.SelectedEmitter(), 0u);
    EXPECT_EQ(m_view.m_nTexture, smoke);
    EXPECT_EQ(m_view.System().TextureId, static_cast<int>(smoke));
    EXPECT_FALSE(m_view.RemoveEmitter(0));  // the last one stays

    // A new list frees every texture.
    m_view.SetEmitters({Points("a", 0, 255, 0), Points("b", 0, 0, 255)}, 1);
    EXPECT_FALSE(glIsTexture(smoke));
    EXPECT_EQ(m_view.SelectedEmitter(), 1u);
    EXPECT_EQ(m_view.m_nTexture, 0u);
    EXPECT_EQ(m_view.System().TextureId, 0);
}

TEST_F(CGlViewEmitters, AFrameDrawsEveryShownEmitterAndOutlinesTheSelectedOne)
{
    m_view.SetEmitters({Points("red", -1.5f, 255, 0), Points("blue", 1.5f, 0, 255)}, 1);
    const auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_view.DrawScene();
        const KvTest::Pixels pixels = KvTest::ReadPixels();
        int red = 0, blue = 0;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x) {
                const auto p = pixels.At(x, y);
                red += p[0] > 128 && p[2] < 64 && x < Size / 2;
                blue += p[2] > 128 && p[0] < 64 && x > Size / 2;
            }
        return std::pair{red, blue};
    };
    frame();
    const auto both = frame();
    EXPECT_GT(both.first, 0);
    EXPECT_GT(both.second, 0);

    m_view.m_Effect.GetEmitter(0).Visible = false;
    const auto hidden = frame();
    EXPECT_EQ(hidden.first, 0);
    EXPECT_GT(hidden.second, 0);
    // Still ticking, in step with the shown one.
    EXPECT_EQ(m_view.m_Effect.GetSystem(0).GetParticleCount(), m_view.m_Effect.GetSystem(1).GetParticleCount());

    // The outline is the selected emitter's: a cross at the blue points' place.
    const auto outlineX = [&] {
        float sum = 0;
        int count = 0;
        for (const KvTest::FeedbackPrimitive &p : KvTest::CaptureFeedback([&] { m_view.DrawEmitter(); }))
            for (const KvTest::FeedbackVertex &v : p.vertices) {
                sum += v.x;
                ++count;
            }
        return count ? sum / count : -1.0f;
    };
    m_view.BeginFrame();
    EXPECT_GT(outlineX(), Size / 2.0f);
    m_view.SelectEmitter(0);
    m_view.BeginFrame();
    EXPECT_LT(outlineX(), Size / 2.0f);
}
