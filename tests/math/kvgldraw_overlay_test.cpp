// What every screen overlay promises about matrices and attributes, and where
// text starts. Built into two programs: one that may have a display (text is
// really drawn) and one that never has (text draws no characters); the
// promises hold the same in both.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <string>

#include "glcapture.h"
#include "gldrawstate.h"
#include "math/kvgldraw.h"

namespace {

struct Overlay {
    const char *name;
    void (*draw)();
    bool savesAttributes;
};

const Overlay Overlays[] = {
    {"DrawScreenText", [] { DrawScreenText(5, 10, "Overlay"); }, false},
    {"DrawScreenTextColor", [] { DrawScreenTextColor(5, 10, 1, 0.5f, 0, "Overlay"); }, true},
    {"DrawScreenTextLarge", [] { DrawScreenTextLarge(5, 10, 0, 1, 1, "Overlay"); }, true},
    {"DrawScreenPanel", [] { DrawScreenPanel(5, 10, 20, 8, 0.3f, 0.3f, 0.3f, 0.7f); }, true},
};

}  // namespace

class KvGlDrawOverlay : public KvTest::GlTest, public testing::WithParamInterface<Overlay> {};

TEST_P(KvGlDrawOverlay, KeepsTheProjectionAndLeavesAnIdentityModelView)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-2, 2, -1, 1, 1, 50);
    const KvTest::Matrix projection = KvTest::GetMatrix(GL_PROJECTION_MATRIX);
    const GLint depth = KvTest::GetInt(GL_PROJECTION_STACK_DEPTH);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(30, 0, 1, 0);
    // Started in another matrix mode, it still ends in model-view.
    glMatrixMode(GL_TEXTURE);

    GetParam().draw();

    EXPECT_EQ(KvTest::GetInt(GL_MATRIX_MODE), GL_MODELVIEW);
    KvTest::ExpectIdentity(KvTest::GetMatrix(GL_MODELVIEW_MATRIX));
    KvTest::ExpectMatrix(KvTest::GetMatrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(KvTest::GetInt(GL_PROJECTION_STACK_DEPTH), depth);
    EXPECT_EQ(KvTest::GetInt(GL_ATTRIB_STACK_DEPTH), 0);
}

TEST_P(KvGlDrawOverlay, LeavesLightingBlendingTestsAndColourAsTheyWere)
{
    for (bool variant : {false, true}) {
        SCOPED_TRACE(variant ? "lit, depth-tested state" : "blended, alpha-tested state");
        KvTest::SetUnusualState(variant);
        const KvTest::StateSnapshot before = KvTest::TakeSnapshot();

        GetParam().draw();

        // DrawScreenText saves nothing: only its raster position may move.
        KvTest::ExpectSameState(KvTest::TakeSnapshot(), before, GetParam().savesAttributes);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
    }
}

INSTANTIATE_TEST_SUITE_P(All, KvGlDrawOverlay, testing::ValuesIn(Overlays),
                         [](const testing::TestParamInfo<Overlay> &info) {
                             return std::string(info.param.name);
                         });

class KvGlDrawTextStart : public KvTest::GlTest {};

TEST_F(KvGlDrawTextStart, ScreenTextSetsTheRasterPositionFromTheTopLeft)
{
    // Empty text draws no character, so the raster position stays where the
    // text would start, whether or not fonts are available.
    const struct {
        float x, y;
        float wantX, wantY;
    } cases[] = {{0, 0, 0, 64}, {5, 10, 5, 54}, {5, 20, 5, 44}, {63, 63, 63, 1}};
    for (const auto &c : cases) {
        DrawScreenText(c.x, c.y, "");
        GLfloat raster[4] = {0, 0, 0, 0};
        glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
        EXPECT_TRUE(KvTest::GetInt(GL_CURRENT_RASTER_POSITION_VALID));
        EXPECT_FLOAT_EQ(raster[0], c.wantX) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(raster[1], c.wantY) << c.x << ", " << c.y;
    }
}

TEST_F(KvGlDrawTextStart, MissingTextIsLikeEmptyText)
{
    const auto primitives = KvTest::CaptureFeedback([] {
        BeginOrtho2D();
        DrawBitmapText(1, 2, GLUT_BITMAP_HELVETICA_12, nullptr);
        EndOrtho2D();
        DrawScreenTextColor(1, 2, 1, 1, 1, nullptr);
        DrawScreenTextLarge(1, 2, 1, 1, 1, nullptr);
        DrawScreenText(7, 9, nullptr);
    });
    EXPECT_TRUE(primitives.empty());
    GLfloat raster[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    EXPECT_FLOAT_EQ(raster[0], 7.0f);
    EXPECT_FLOAT_EQ(raster[1], 55.0f);
}
