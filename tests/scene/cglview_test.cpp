// CGlView, the preview scene, drawn in the shared headless context: the state
// InitScene sets, the projection, what a frame draws (floor, particles, grid,
// emitter outline, overlay) and the texture it uploads.
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <sstream>
#include <cmath>
#include <string>
#include <vector>

#include "capture.h"
#include "cglview.h"
#include "glcapture.h"
#include "headlessgl.h"
#include "imagefixtures.h"
#include "math/kvgldraw.h"
#include "object/kvcrandom.h"
#include "object/kveffectdescription.h"
#include "parameterfacts.h"
#include "scratch.h"
#include "object/kvtextureoutline.h"
#include "tools/kvcimageloader.h"
#include "tools/kvmessages.h"

using KvTest::FeedbackPrimitive;

namespace {

TEST(CGlView, AsksForADoubleBufferedRgbaSurfaceWithDepthAndStencil)
{
    const CGlPixelFormat format = CGlView::SetupPixelFormat();
    EXPECT_TRUE(format.doubleBuffer);
    EXPECT_EQ(format.redBits, 8);
    EXPECT_EQ(format.greenBits, 8);
    EXPECT_EQ(format.blueBits, 8);
    EXPECT_EQ(format.alphaBits, 8);
    EXPECT_GE(format.depthBits, 16);
    EXPECT_EQ(format.stencilBits, 8);
    EXPECT_TRUE(format.compatibilityProfile);
}

TEST(CGlView, ZoomStopsShortOfTheTargetAndOutHasNoLimit)
{
    CGlView view;
    for (int i = 0; i < 8; ++i)
        view.ZoomIn();
    EXPECT_FLOAT_EQ(view.Distance(), -2.0f);
    // The camera never reaches the target, let alone passes through it.
    for (int i = 0; i < 5; ++i)
        view.ZoomIn();
    EXPECT_FLOAT_EQ(view.Distance(), -CGlView::NearestDistance);
    for (int i = 0; i < 109; ++i)
        view.ZoomOut();
    EXPECT_FLOAT_EQ(view.Distance(), -110.0f);
    // A camera already nearer (set by a host) is not pushed back by ZoomIn.
    view.SetDistance(-0.5f);
    view.ZoomIn();
    EXPECT_FLOAT_EQ(view.Distance(), -0.5f);
}

class CGlViewTest : public KvTest::GlTest {
protected:
    void TearDown() override
    {
        for (unsigned int texture : m_textures)
            glDeleteTextures(1, &texture);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glDepthFunc(GL_LESS);
        KvTest::GlTest::TearDown();
    }

    // InitScene where "../Data/Textures/twirl.bmp" does not exist; the image
    // loader's message about the missing file is kept off the test's output.
    void InitWithoutTexture(CGlView &view)
    {
        KvTest::ScratchDir empty;
        KvTest::ScopedCwd cwd(empty.Path());
        KvTest::CoutCapture quiet;
        ASSERT_EQ(view.InitScene(), 1);
    }

    // A view of the editor's start values at the preview's size, seeded.
    void InitEditorView(CGlView &view, unsigned int seed)
    {
        ApplyEditorStartValues(view.System());
        InitWithoutTexture(view);
        view.ResizeScene(Size, Size);
        KvCRandom::Seed(seed);
    }

    // Deleted after the test, so the shared context does not fill up.
    void Track(const CGlView &view)
    {
        for (unsigned int texture : {view.m_nTexture, view.m_nTextureStraight, view.m_nTexturePremultiplied}) {
            if (texture != 0)
                m_textures.push_back(texture);
        }
    }

    // A 24-bit BMP of the picture in the scratch folder.
    std::string WriteBmp(const std::string &name, const KvTest::Picture &picture)
    {
        const std::string path = m_scratch / name;
        KvTest::WriteFile(path, KvTest::MakeBmp(picture));
        return path;
    }

    // The bytes of level 0 of the bound texture in rows as uploaded (for a
    // bitmap, bottom row first), RGB or RGBA.
    static std::vector<unsigned char> BoundTexture(GLenum format)
    {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        std::vector<unsigned char> bytes(static_cast<size_t>(width) * height *
                                         (format == GL_RGBA ? 4 : 3));
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, bytes.data());
        glPopClientAttrib();
        return bytes;
    }
    static std::vector<unsigned char> BoundTextureRgb() { return BoundTexture(GL_RGB); }

    static bool IsFloorGrey(const KvTest::FeedbackVertex &v)
    {
        return std::fabs(v.r - 0.2f) < 1e-3f && std::fabs(v.g - 0.2f) < 1e-3f &&
               std::fabs(v.b - 0.2f) < 1e-3f;
    }

    static size_t CountFloorPolygons(const std::vector<FeedbackPrimitive> &primitives)
    {
        size_t n = 0;
        for (const FeedbackPrimitive &p : primitives)
            n += p.kind == FeedbackPrimitive::Polygon && !p.vertices.empty() &&
                 IsFloorGrey(p.vertices[0]);
        return n;
    }

    static size_t CountLines(const std::vector<FeedbackPrimitive> &primitives)
    {
        return KvTest::CountKind(primitives, FeedbackPrimitive::Line) +
               KvTest::CountKind(primitives, FeedbackPrimitive::LineReset);
    }

    KvTest::ScratchDir m_scratch;
    std::vector<unsigned int> m_textures;
};

TEST_F(CGlViewTest, InitSceneSetsThePreviewState)
{
    // Lighting and blending are not InitScene's business: they stay as they were.
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    CGlView view;
    InitWithoutTexture(view);

    GLint shade = 0, depthFunc = 0, cullFace = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    GLfloat clearDepth = 0.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_EQ(shade, GL_SMOOTH);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    EXPECT_EQ(cullFace, GL_BACK);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FLOAT_EQ(clear[0], 0.0f);
    EXPECT_FLOAT_EQ(clear[1], 0.0f);
    EXPECT_FLOAT_EQ(clear[2], 0.0f);
    EXPECT_FLOAT_EQ(clear[3], 0.5f);
    EXPECT_FLOAT_EQ(clearDepth, 1.0f);
    EXPECT_TRUE(glIsList(static_cast<GLuint>(GridDisplayList)));
}

TEST_F(CGlViewTest, InitSceneUploadsTwirlFromBesideTheWorkingDirectory)
{
    KvTest::CopyFile(KvTest::TwirlPath(), m_scratch / "Data/Textures/twirl.bmp");
    const std::string work = m_scratch / "work";
    KvTest::CopyFile(KvTest::TwirlPath(), work + "/unused.bmp");  // makes the folder
    KvCImageLoader twirl;
    ASSERT_TRUE(twirl.LoadBMP(KvTest::TwirlPath().c_str()));

    CGlView view;
    {
        KvTest::ScopedCwd cwd(work);
        ASSERT_EQ(view.InitScene(), 1);
    }
    Track(view);
    EXPECT_EQ(view.System().GetTextureName(), "twirl");
    ASSERT_NE(view.m_nTexture, 0u);
    EXPECT_EQ(view.System().TextureId, static_cast<int>(view.m_nTexture));
    EXPECT_TRUE(glIsTexture(view.m_nTexture));
    GLint bound = 0, width = 0, height = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(view.m_nTexture));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, twirl.width);
    EXPECT_EQ(height, twirl.height);
    EXPECT_TRUE(view.LastError().empty());
}

TEST_F(CGlViewTest, InitSceneWithoutTwirlStillNamesIt)
{
    CGlView view;
    InitWithoutTexture(view);
    EXPECT_EQ(view.System().GetTextureName(), "twirl");
    EXPECT_EQ(view.m_nTexture, 0u);
    EXPECT_EQ(view.System().TextureId, 0);
    EXPECT_NE(view.LastError().find("twirl.bmp"), std::string::npos) << view.LastError();
}

TEST_F(CGlViewTest, InitSceneWithoutACurrentContextFails)
{
    EGLDisplay display = eglGetCurrentDisplay();
    ASSERT_NE(display, EGL_NO_DISPLAY);
    ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    CGlView view;
    const int result = view.InitScene();
    ASSERT_TRUE(Context().MakeCurrent()) << Context().Error();
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(view.LastError().empty());
    // Nothing else was set up: no texture, no name.
    EXPECT_EQ(view.m_nTexture, 0u);
    EXPECT_EQ(view.System().GetTextureName(), "");
}

struct ResizeCase {
    int width, height;
    int viewportHeight;
    double aspect;
};

class CGlViewResize : public CGlViewTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(CGlViewResize, SetsViewportAndPerspective)
{
    const ResizeCase c = GetParam();
    CGlView view;
    glMatrixMode(GL_PROJECTION);  // ResizeScene must leave the model-view selected
    glTranslatef(1.0f, 2.0f, 3.0f);
    view.ResizeScene(c.width, c.height);

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], c.width);
    EXPECT_EQ(viewport[3], c.viewportHeight);

    GLfloat p[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);  // field of view 45 degrees
    const double nearPlane = 0.1, farPlane = 100.0;
    EXPECT_NEAR(p[5], f, 1e-5);
    EXPECT_NEAR(p[5] / p[0], c.aspect, c.aspect * 1e-5);
    EXPECT_NEAR(p[10], (farPlane + nearPlane) / (nearPlane - farPlane), 1e-5);
    EXPECT_NEAR(p[14], 2.0 * farPlane * nearPlane / (nearPlane - farPlane), 1e-5);
    EXPECT_FLOAT_EQ(p[11], -1.0f);

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat m[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << "model-view element " << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, CGlViewResize,
                         ::testing::Values(ResizeCase{640, 0, 1, 640.0},
                                           ResizeCase{64, 64, 64, 1.0},
                                           ResizeCase{100, 50, 50, 2.0},
                                           ResizeCase{50, 100, 100, 0.5}));

TEST_F(CGlViewTest, FrameWithoutGridIsFloorAndParticlesOnly)
{
    CGlView view;
    InitEditorView(view, 3);
    view.DrawScene();  // the first tick emits; its particles are drawn by the next
    const size_t live = view.System().GetParticles().size();
    ASSERT_EQ(live, 10u);

    int result = 0;
    const auto frame = KvTest::CaptureFeedback([&] { result = view.DrawScene(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(CountLines(frame), 0u);
    EXPECT_EQ(KvTest::CountKind(frame, FeedbackPrimitive::Point), 0u);
    const size_t polygons = KvTest::CountKind(frame, FeedbackPrimitive::Polygon);
    const size_t floor = CountFloorPolygons(frame);
    // The quad comes back as triangles, more of them where the frame's edges clip it.
    EXPECT_GE(floor, 2u);
    EXPECT_EQ(polygons - floor, 2 * live) << "each particle is one billboard quad";
    Track(view);
}

TEST_F(CGlViewTest, GridAppearsFromTheNextFrameOn)
{
    CGlView view;
    InitEditorView(view, 1);
    view.System().SetEmissionRate(0);  // the floor alone
    // A projection that sees the whole grid, so no segment is clipped away.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-300.0, 300.0, -300.0, 300.0, -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);

    EXPECT_EQ(CountLines(KvTest::CaptureFeedback([&] { view.DrawScene(); })), 0u);
    view.m_bShowGrid = true;
    const auto withGrid = KvTest::CaptureFeedback([&] { view.DrawScene(); });
    EXPECT_EQ(CountLines(withGrid), 606u);
    size_t red = 0, green = 0, blue = 0;
    for (const FeedbackPrimitive &p : withGrid) {
        if (p.kind != FeedbackPrimitive::Line && p.kind != FeedbackPrimitive::LineReset)
            continue;
        const KvTest::FeedbackVertex &v = p.vertices[0];
        red += v.r == 1.0f && v.g == 0.0f && v.b == 0.0f;
        green += v.r == 0.0f && v.g == 1.0f && v.b == 0.0f;
        blue += v.r == 0.0f && v.g == 0.0f && v.b == 1.0f;
    }
    EXPECT_EQ(red, 202u);
    EXPECT_EQ(green, 202u);
    EXPECT_EQ(blue, 202u);
    EXPECT_EQ(CountFloorPolygons(withGrid), 2u);
    // The grid's list switches lighting on at its end; the frame switches it off again.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

    view.m_bShowGrid = false;
    EXPECT_EQ(CountLines(KvTest::CaptureFeedback([&] { view.DrawScene(); })), 0u);
}

TEST_F(CGlViewTest, FloorIsCulledFromBelow)
{
    CGlView view;
    InitEditorView(view, 1);
    view.System().SetEmissionRate(0);  // the floor alone

    // From above: the floor covers the middle of the frame in grey.
    EXPECT_GE(CountFloorPolygons(KvTest::CaptureFeedback([&] { view.DrawScene(); })), 2u);
    view.DrawScene();
    const std::array<int, 4> above = KvTest::ReadPixels().At(Size / 2, Size / 2);
    EXPECT_NEAR(above[0], 51, 1);
    EXPECT_NEAR(above[1], 51, 1);
    EXPECT_NEAR(above[2], 51, 1);

    view.SetRotX(-45.0f);
    const auto below = KvTest::CaptureFeedback([&] { view.DrawScene(); });
    EXPECT_EQ(KvTest::CountKind(below, FeedbackPrimitive::Polygon), 0u);
    view.DrawScene();
    const std::array<int, 4> centre = KvTest::ReadPixels().At(Size / 2, Size / 2);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[2], 0);
}

TEST_F(CGlViewTest, LoadTextureUploadsTheBitmap)
{
    const KvTest::Picture picture = KvTest::Picture::Pattern(4, 2, 11);
    CGlView view;
    ASSERT_TRUE(view.LoadTexture(WriteBmp("a.bmp", picture)));
    Track(view);
    ASSERT_NE(view.m_nTexture, 0u);
    EXPECT_EQ(view.System().TextureId, static_cast<int>(view.m_nTexture));
    GLint bound = 0, minFilter = 0, magFilter = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(view.m_nTexture));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(BoundTextureRgb(), picture.Rgb(/*bottomUp=*/true));
}

TEST_F(CGlViewTest, LoadTextureReadsEachKindByItsExtension)
{
    // What the engine's loader reads from each kind of file is what goes to
    // the card; names are found by the engine's rule, so any kind can come.
    const KvTest::Picture picture = KvTest::Picture::Pattern(4, 2, 7);
    const KvTest::IndexedPicture indexed = KvTest::IndexedPicture::Pattern(4, 4, 3);
    KvTest::TgaOptions withAlpha;
    withAlpha.bits = 32;
    const struct {
        const char *file;
        KvTest::ByteVector bytes;
        GLenum format;
        KvTest::ByteVector expected;
    } cases[] = {
        {"a.tga", KvTest::MakeTga(picture), GL_RGB, KvTest::ExpectedTga(picture, 24)},
        {"b.tga", KvTest::MakeTga(picture, withAlpha), GL_RGBA, KvTest::ExpectedTga(picture, 32)},
        {"c.ppm", KvTest::MakePpm("P6\n4 2\n255\n", picture.Rgb()), GL_RGB, picture.Rgb()},
        {"d.pcx", KvTest::MakePcx(indexed), GL_RGBA, indexed.Rgba()},
        {"e.bmp", KvTest::MakeBmp(picture), GL_RGB, picture.Rgb(/*bottomUp=*/true)},
        {"h.png", KvTest::MakePng(picture), GL_RGBA, KvTest::ExpectedPng(picture)},
        {"f.unknown", KvTest::MakeBmp(picture), GL_RGB, picture.Rgb(/*bottomUp=*/true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        KvTest::WriteFile(m_scratch / c.file, c.bytes);
        CGlView view;
        ASSERT_TRUE(view.LoadTexture(m_scratch / c.file)) << view.LastError();
        Track(view);
        EXPECT_EQ(BoundTexture(c.format), c.expected);
    }
    // A file that is not what its extension says is refused like a broken bitmap.
    KvTest::WriteFile(m_scratch / "g.tga", KvTest::MakeBmp(picture));
    CGlView view;
    KvTest::CoutCapture quiet;
    EXPECT_FALSE(view.LoadTexture(m_scratch / "g.tga"));
    EXPECT_NE(view.LastError().find("g.tga"), std::string::npos) << view.LastError();
    KvTest::WriteFile(m_scratch / "i.png", KvTest::MakeBmp(picture));
    EXPECT_FALSE(view.LoadTexture(m_scratch / "i.png"));
    EXPECT_NE(view.LastError().find("i.png"), std::string::npos) << view.LastError();
}

TEST_F(CGlViewTest, LoadTextureKeepsRowsWhoseLengthIsNoMultipleOfFour)
{
    // 3, 5 and 7 pixels a row: 9, 15 and 21 bytes, tightly packed.
    for (const int width : {3, 5, 7, 1}) {
        SCOPED_TRACE(width);
        const KvTest::Picture picture = KvTest::Picture::Pattern(width, 3, 5);
        CGlView view;
        ASSERT_TRUE(view.LoadTexture(WriteBmp("odd.bmp", picture)));
        Track(view);
        EXPECT_EQ(BoundTextureRgb(), picture.Rgb(/*bottomUp=*/true));
        // The upload's own alignment is not left behind for other code.
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 4);
    }
}

TEST_F(CGlViewTest, FailedLoadTextureKeepsTheEarlierTexture)
{
    const KvTest::Picture picture = KvTest::Picture::Pattern(2, 2, 3);
    const std::string good = WriteBmp("good.bmp", picture);
    KvTest::BmpOptions eightBit;
    eightBit.bits = 8;
    const std::string paletted = m_scratch / "paletted.bmp";
    KvTest::WriteFile(paletted, KvTest::MakeBmp(picture, eightBit));
    KvTest::ByteVector cut = KvTest::MakeBmp(KvTest::Picture::Pattern(16, 16, 1));
    cut.resize(cut.size() / 2);
    const std::string truncated = m_scratch / "truncated.bmp";
    KvTest::WriteFile(truncated, cut);

    CGlView view;
    ASSERT_TRUE(view.LoadTexture(good));
    Track(view);
    const unsigned int texture = view.m_nTexture;
    for (const std::string &bad : {m_scratch / "missing.bmp", paletted, truncated}) {
        SCOPED_TRACE(bad);
        KvTest::CoutCapture quiet;
        view.System().TextureId = 12345;  // set again from m_nTexture, whatever it was
        EXPECT_FALSE(view.LoadTexture(bad));
        EXPECT_EQ(view.m_nTexture, texture);
        EXPECT_EQ(view.System().TextureId, static_cast<int>(texture));
        EXPECT_TRUE(glIsTexture(texture));
        EXPECT_NE(view.LastError().find(bad), std::string::npos) << view.LastError();
        if (bad != m_scratch / "missing.bmp") {
            // The loader's reason, in brackets after the name.
            EXPECT_EQ(view.LastError().back(), ')') << view.LastError();
            EXPECT_GT(view.LastError().size(), view.LastError().find(bad) + bad.size() + 3);
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        EXPECT_EQ(BoundTextureRgb(), picture.Rgb(true));
    }
}

TEST_F(CGlViewTest, FailedFirstLoadTextureLeavesNoTexture)
{
    CGlView view;
    KvTest::CoutCapture quiet;
    EXPECT_FALSE(view.LoadTexture(m_scratch / "missing.bmp"));
    EXPECT_EQ(view.m_nTexture, 0u);
    EXPECT_EQ(view.System().TextureId, 0);
}

TEST_F(CGlViewTest, AMissingPictureFailsQuietlyWithItsName)
{
    // No call-stack report on standard output: the host says what is missing.
    CGlView view;
    for (const std::string &path : {m_scratch / "missing.bmp", m_scratch / "missing.png",
                                    m_scratch.Path(), std::string()}) {
        KvTest::CoutCapture capture;
        EXPECT_FALSE(view.LoadTexture(path)) << path;
        EXPECT_EQ(capture.Text(), "") << path;
        EXPECT_NE(view.LastError().find("no picture file " + path), std::string::npos)
            << view.LastError();
    }
}

TEST_F(CGlViewTest, StartTextureComesFromTheFolderTheViewIsGiven)
{
    const std::string folder = m_scratch / "tex";
    EXPECT_EQ(CGlView::StartTextureFile(folder), folder + "/twirl.bmp");  // none there: named
    EXPECT_EQ(CGlView::StartTextureFile(""), "");
    KvTest::WriteFile(folder + "/twirl.png", KvTest::MakePng(KvTest::Picture::Pattern(2, 2, 1)));
    EXPECT_EQ(CGlView::StartTextureFile(folder), folder + "/twirl.png");

    CGlView view;
    view.m_strTextureFolder = folder;
    ASSERT_EQ(view.InitScene(), 1);
    Track(view);
    EXPECT_NE(view.m_nTexture, 0u);
    EXPECT_EQ(view.System().TextureId, static_cast<int>(view.m_nTexture));

    // No folder: no texture, nothing said on standard output.
    CGlView bare;
    bare.m_strTextureFolder.clear();
    KvTest::CoutCapture capture;
    ASSERT_EQ(bare.InitScene(), 1);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(bare.m_nTexture, 0u);
    EXPECT_EQ(bare.System().TextureId, 0);
    EXPECT_EQ(bare.System().GetTextureName(), "twirl");
}

TEST_F(CGlViewTest, NewTextureReplacesTheOldOne)
{
    CGlView view;
    ASSERT_TRUE(view.LoadTexture(WriteBmp("one.bmp", KvTest::Picture::Pattern(2, 2, 1))));
    const unsigned int first = view.m_nTexture;
    const KvTest::Picture second = KvTest::Picture::Pattern(8, 4, 2);
    ASSERT_TRUE(view.LoadTexture(WriteBmp("two.bmp", second)));
    Track(view);
    EXPECT_FALSE(glIsTexture(first)) << "the view keeps one texture, not one per load";
    EXPECT_EQ(view.System().TextureId, static_cast<int>(view.m_nTexture));
    EXPECT_EQ(BoundTextureRgb(), second.Rgb(true));
    EXPECT_TRUE(view.LastError().empty());
}

TEST_F(CGlViewTest, ATextureWithoutAlphaTakesItsBrightnessAsAlphaWhenBlended)
{
    // A picture without alpha: a white square in a black frame.
    KvTest::Picture picture;
    picture.width = picture.height = 8;
    picture.rgba.assign(8 * 8 * 4, 0);
    for (int y = 2; y < 6; ++y) {
        for (int x = 2; x < 6; ++x) {
            for (int k = 0; k < 4; ++k)
                picture.rgba[static_cast<std::size_t>((y * 8 + x) * 4 + k)] = 255;
        }
    }
    const std::string path = WriteBmp("framed.bmp", picture);

    // Additive adds nothing where the picture is black, as it always has;
    // the blended modes must no longer draw the black as a black square.
    for (const int blend : {KvCSystemeParticule::BlendAdditive, KvCSystemeParticule::BlendAlpha,
                            KvCSystemeParticule::BlendPremultiplied}) {
        CGlView view;
        InitEditorView(view, 3);
        ASSERT_TRUE(view.LoadTexture(path));
        Track(view);
        view.m_bShowFloor = false;
        view.SetBackground(0.5f, 0.5f, 0.5f);
        KvCSystemeParticule &system = view.System();
        system.SetParticuleType(3);
        system.SetBlend(blend);
        system.SetMaxSize(3.0f);
        system.SetMinSize(3.0f);
        system.SetMaxVelocityY(0.0f);
        system.SetMinVelocityY(0.0f);
        for (const char *key : {"MaxColorR", "MinColorR", "MaxColorG", "MinColorG", "MaxColorB", "MinColorB",
                                "MaxBlending", "MinBlending", "MaxEndColorR", "MinEndColorR",
                                "MaxEndColorG", "MinEndColorG", "MaxEndColorB", "MinEndColorB",
                                "MaxEndBlending", "MinEndBlending"})
            KvEffectDescription::Find(key)->Set(system, 255);
        view.DrawScene();  // the first tick emits
        view.DrawScene();
        glFinish();
        std::vector<unsigned char> pixels(static_cast<std::size_t>(Size) * Size * 4);
        glReadPixels(0, 0, Size, Size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int darker = 0, white = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            darker += pixels[i] < 128 - 8;
            white += pixels[i] > 250;
        }
        EXPECT_EQ(darker, 0) << "blend " << blend;
        // The picture's white square shows in every mode.
        EXPECT_GT(white, 20) << "blend " << blend;
        // The effect keeps naming the view's own texture.
        EXPECT_EQ(system.TextureId, static_cast<int>(view.m_nTexture));
    }
}

TEST_F(CGlViewTest, TheOverlaySitsOnAPanelParticlesDoNotShowThrough)
{
    // White sprites filling the view behind the corner panel.
    CGlView view;
    InitEditorView(view, 5);
    view.m_bShowFloor = false;
    view.m_bShowOverlay = true;
    KvCSystemeParticule &system = view.System();
    system.SetParticuleType(3);
    system.SetMaxSize(10.0f);
    system.SetMinSize(10.0f);
    system.SetMaxVelocityY(0.0f);
    system.SetMinVelocityY(0.0f);
    for (const char *key : {"MaxColorR", "MinColorR", "MaxColorG", "MinColorG", "MaxColorB", "MinColorB",
                            "MaxBlending", "MinBlending"})
        KvEffectDescription::Find(key)->Set(system, 255);
    view.DrawScene();
    view.DrawScene();
    glFinish();
    const std::array<int, 4> panel = KvTest::ReadPixels().At(20, Size - 20);
    const std::array<int, 4> outside = KvTest::ReadPixels().At(Size / 2, 10);
    EXPECT_GT(outside[0], 200) << "the sprites fill the view";
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(panel[static_cast<std::size_t>(k)], 31, 2) << k;
}

TEST(CGlViewBrightness, AlphaIsTheBrightestChannel)
{
    const unsigned char rgb[] = {0, 0, 0, 255, 255, 255, 100, 50, 0, 10, 20, 40};
    const std::vector<unsigned char> premultiplied = CGlView::BrightnessAsAlpha(rgb, 4, 1, true);
    const std::vector<unsigned char> straight = CGlView::BrightnessAsAlpha(rgb, 4, 1, false);
    EXPECT_EQ(premultiplied, (std::vector<unsigned char>{0, 0, 0, 0, 255, 255, 255, 255, 100, 50, 0, 100,
                                                         10, 20, 40, 40}));
    // The clear texel takes its neighbour's colour, so filtering fades it.
    EXPECT_EQ(straight, (std::vector<unsigned char>{255, 255, 255, 0, 255, 255, 255, 255, 255, 128, 0, 100,
                                                    64, 128, 255, 40}));
    // Far from anything visible: white; beside colour only: that colour.
    const unsigned char red[] = {0, 0, 0, 0, 0, 0, 200, 0, 0};
    EXPECT_EQ(CGlView::BrightnessAsAlpha(red, 3, 1, false),
              (std::vector<unsigned char>{255, 255, 255, 0, 255, 0, 0, 0, 255, 0, 0, 200}));
}

TEST_F(CGlViewTest, ReleaseSceneFreesTheTextureItsOutlineAndTheGridList)
{
    const std::string folder = m_scratch / "tex";
    KvTest::WriteFile(folder + "/twirl.bmp", KvTest::MakeBmp(KvTest::Picture::Pattern(8, 8, 1)));
    CGlView view;
    view.m_strTextureFolder = folder;
    ASSERT_EQ(view.InitScene(), 1);
    const unsigned int texture = view.m_nTexture;
    ASSERT_NE(texture, 0u);
    ASSERT_TRUE(glIsTexture(texture));
    ASSERT_TRUE(glIsList(static_cast<GLuint>(GridDisplayList)));
    ASSERT_NE(KvTextureOutlines::Find(static_cast<int>(texture)), nullptr);

    view.ReleaseScene();
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsList(static_cast<GLuint>(GridDisplayList)));
    EXPECT_EQ(KvTextureOutlines::Find(static_cast<int>(texture)), nullptr);
    EXPECT_EQ(view.m_nTexture, 0u);
    EXPECT_EQ(view.System().TextureId, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Twice, or on a view that never set anything up: nothing to free.
    view.ReleaseScene();
    CGlView bare;
    bare.ReleaseScene();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Set up again after a release: a working scene once more.
    ASSERT_EQ(view.InitScene(), 1);
    Track(view);
    EXPECT_TRUE(glIsTexture(view.m_nTexture));
    EXPECT_TRUE(glIsList(static_cast<GLuint>(GridDisplayList)));
    view.ReleaseScene();
}

TEST_F(CGlViewTest, AReleasedViewLeavesAnotherViewsGridAlone)
{
    CGlView first;
    first.m_strTextureFolder.clear();
    ASSERT_EQ(first.InitScene(), 1);
    CGlView second;  // drawn in the same context, never set up itself
    second.ReleaseScene();
    EXPECT_TRUE(glIsList(static_cast<GLuint>(GridDisplayList)));
    first.ReleaseScene();
    EXPECT_FALSE(glIsList(static_cast<GLuint>(GridDisplayList)));
}

TEST_F(CGlViewTest, LoadTextureSaysItsReasonWhereTheHostSendsEngineMessages)
{
    KvTest::BmpOptions eightBit;
    eightBit.bits = 8;
    const std::string paletted = m_scratch / "paletted.bmp";
    KvTest::WriteFile(paletted, KvTest::MakeBmp(KvTest::Picture::Pattern(2, 2, 3), eightBit));

    std::ostringstream host;
    KvTest::CoutCapture capture;
    CGlView view;
    {
        Korvane::KvScopedMessageStream sink(host);
        EXPECT_FALSE(view.LoadTexture(paletted));
    }
    EXPECT_EQ(capture.Text(), "");
    // The loader's line reaches the host's stream and is the view's reason.
    const std::vector<std::string> lines = KvTest::SplitLines(host.str());
    ASSERT_EQ(lines.size(), 1u) << host.str();
    EXPECT_NE(lines[0].find(paletted), std::string::npos) << lines[0];
    EXPECT_NE(view.LastError().find("(" + lines[0] + ")"), std::string::npos) << view.LastError();

    // By default the same line goes to standard output.
    CGlView plain;
    EXPECT_FALSE(plain.LoadTexture(paletted));
    EXPECT_EQ(capture.Text(), host.str());
    EXPECT_EQ(plain.LastError(), view.LastError());
}

}  // namespace

// What the editor adds to the scene: the emitter's outline for every shape,
// and the corner overlay.
namespace {

using KvTest::CaptureFeedback;
using KvTest::FeedbackPrimitive;

// Line segments drawn in the emitter's yellow.
int YellowLines(const std::vector<FeedbackPrimitive> &primitives)
{
    int nLines = 0;
    for (const FeedbackPrimitive &p : primitives) {
        if ((p.kind == FeedbackPrimitive::Line || p.kind == FeedbackPrimitive::LineReset) &&
            p.vertices.size() == 2 && p.vertices[0].r > 0.99f && p.vertices[0].g > 0.99f &&
            p.vertices[0].b < 0.01f)
            ++nLines;
    }
    return nLines;
}

class CGlViewEditorTest : public KvTest::GlTest {
protected:
    CGlView view;
};

} // namespace

TEST_F(CGlViewEditorTest, EmitterOutlineHasTheShapeOfEachEmitter)
{
    struct Case {
        int nType;
        int nLines;
    };
    // Point: a three-armed cross; box shapes: twelve edges; circle: 72
    // segments; spiral: circle and the radius to its current angle; disc:
    // circle and two diameters; unknown shapes: nothing.
    const Case cases[] = {{1, 3}, {2, 12}, {3, 12}, {4, 12}, {5, 72}, {6, 73}, {7, 74}, {0, 0}, {8, 0}};
    view.System().SetPoint1X(-0.5f);
    view.System().SetPoint1Y(-0.4f);
    view.System().SetPoint1Z(-0.3f);
    view.System().SetPoint2X(0.5f);
    view.System().SetPoint2Y(0.4f);
    view.System().SetPoint2Z(0.3f);
    view.System().SetRayon(0.5f);
    for (const Case &c : cases) {
        view.System().SetTypeEmmeteur(c.nType);
        const auto primitives = CaptureFeedback([this] { view.DrawEmitter(); });
        EXPECT_EQ(YellowLines(primitives), c.nLines) << "emitter " << c.nType;
        EXPECT_EQ(static_cast<int>(primitives.size()), c.nLines) << "emitter " << c.nType;
    }
}

TEST_F(CGlViewEditorTest, EmitterOutlineFollowsThePointsRadiusAndSystemPosition)
{
    // The point's cross is centred where its particles show at birth,
    // Position + twice Point1: (0.4, 0.8) in window terms (x: 0.4 -> 44.8 px,
    // y: 0.8 -> 57.6 px of 64).
    view.System().SetTypeEmmeteur(1);
    view.System().Position = KvCVec3D(0.1f, 0.2f, 0.0f);
    view.System().SetPoint1X(0.15f);
    view.System().SetPoint1Y(0.3f);
    auto primitives = CaptureFeedback([this] { view.DrawEmitter(); });
    ASSERT_EQ(primitives.size(), 3u);
    const auto &x = primitives[0].vertices;
    EXPECT_NEAR((x[0].x + x[1].x) / 2, 44.8f, 0.01f);
    EXPECT_NEAR((x[0].y + x[1].y) / 2, 57.6f, 0.01f);
    EXPECT_NEAR(std::fabs(x[1].x - x[0].x), 1.0f * 32, 0.01f);

    // The circle lies in the horizontal plane: seen from the front (identity
    // matrices), its vertices span 4 x radius across (particles show at twice
    // their birth point) and stay on one row.
    view.System().SetTypeEmmeteur(5);
    view.System().Position = KvCVec3D(0.0f, 0.0f, 0.0f);
    view.System().SetRayon(0.25f);
    primitives = CaptureFeedback([this] { view.DrawEmitter(); });
    float fLeft = 1e9f, fRight = -1e9f;
    for (const FeedbackPrimitive &p : primitives) {
        for (const auto &v : p.vertices) {
            fLeft = std::min(fLeft, v.x);
            fRight = std::max(fRight, v.x);
            EXPECT_NEAR(v.y, 32.0f, 0.01f);
        }
    }
    EXPECT_NEAR(fLeft, 16.0f, 0.01f);
    EXPECT_NEAR(fRight, 48.0f, 0.01f);
}

namespace {

// Particles that stay where they are born, so that the first drawing shows
// the birth places alone.
void StandStill(KvCSystemeParticule &s)
{
    for (const char axis : {'x', 'y', 'z'}) {
        const auto zero = [&](void (KvCSystemeParticule::*x)(float), void (KvCSystemeParticule::*y)(float),
                              void (KvCSystemeParticule::*z)(float)) {
            (s.*(axis == 'x' ? x : axis == 'y' ? y : z))(0.0f);
        };
        zero(&KvCSystemeParticule::SetMaxVelocityX, &KvCSystemeParticule::SetMaxVelocityY,
             &KvCSystemeParticule::SetMaxVelocityZ);
        zero(&KvCSystemeParticule::SetMinVelocityX, &KvCSystemeParticule::SetMinVelocityY,
             &KvCSystemeParticule::SetMinVelocityZ);
        zero(&KvCSystemeParticule::SetMaxAccelerationX, &KvCSystemeParticule::SetMaxAccelerationY,
             &KvCSystemeParticule::SetMaxAccelerationZ);
        zero(&KvCSystemeParticule::SetMinAccelerationX, &KvCSystemeParticule::SetMinAccelerationY,
             &KvCSystemeParticule::SetMinAccelerationZ);
        zero(&KvCSystemeParticule::SetMaxGravityX, &KvCSystemeParticule::SetMaxGravityY,
             &KvCSystemeParticule::SetMaxGravityZ);
        zero(&KvCSystemeParticule::SetMinGravityX, &KvCSystemeParticule::SetMinGravityY,
             &KvCSystemeParticule::SetMinGravityZ);
    }
}

// The box of the lit pixels of what `draw` puts on a black window.
struct PixelBox {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    bool Empty() const { return left > right; }
    float CentreX() const { return (left + right) / 2; }
    float CentreY() const { return (bottom + top) / 2; }
};

PixelBox LitPixels(const std::function<void()> &draw)
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    const KvTest::Pixels pixels = KvTest::ReadPixels();
    PixelBox box;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const auto c = pixels.At(x, y);
            if (c[0] + c[1] + c[2] == 0)
                continue;
            box.left = std::min(box.left, static_cast<float>(x));
            box.right = std::max(box.right, static_cast<float>(x));
            box.bottom = std::min(box.bottom, static_cast<float>(y));
            box.top = std::max(box.top, static_cast<float>(y));
        }
    }
    return box;
}

// An oblique camera on a box of +-reach around the origin, so that every
// shape, the flat round ones too, shows its extent.
void LookObliquely(float reach)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-reach, reach, -reach, reach, -4.0 * reach, 4.0 * reach);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(35.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-20.0f, 0.0f, 1.0f, 0.0f);
    glDisable(GL_DEPTH_TEST);
}

// Newborn particles of the view's system: `count` born in one tick, drawn
// once at age 0 by the engine's own drawing, as points or as small sprites.
void DrawNewborns(CGlView &view, int kind, int count)
{
    KvCSystemeParticule &s = view.System();
    s.SetParticuleType(kind);
    // Sprites a pixel or two wide, white and opaque on a white texture.
    if (kind == 3) {
        KvTest::ScratchDir dir;
        const KvTest::Picture white{2, 2, KvTest::ByteVector(16, 255)};
        KvTest::WriteFile(dir / "white.bmp", KvTest::MakeBmp(white));
        ASSERT_TRUE(view.LoadTexture(dir / "white.bmp"));
    }
    s.SetMaxColorR(255);
    s.SetMinColorR(255);
    s.SetMaxColorG(255);
    s.SetMinColorG(255);
    s.SetMaxColorB(255);
    s.SetMinColorB(255);
    s.SetMaxBlending(255);
    s.SetMinBlending(255);
    s.SetMaxSize(0.05f);
    s.SetMinSize(0.05f);
    s.SetMaxLifeSpan(50);
    s.SetMinLifeSpan(50);
    s.SetEmissionRate(count);
    s.SetMaxParticule(count);
    StandStill(s);
    s.Restart();
    KvCRandom::Seed(12);
    s.Simulate();
    s.Draw();
}

} // namespace

TEST_F(CGlViewEditorTest, EmitterOutlineCoversThePixelsOfNewbornParticles)
{
    // For every shape, the outline alone and the particles just born alone
    // light the same part of the window: the same centre, the particles
    // inside the outline's box and spreading over it (a point: on the
    // cross's centre). Particles show at twice their birth point, so an
    // outline drawn at the shape's own values misses them by a factor two.
    for (const int kind : {1, 3}) {
        for (int shape = 1; shape <= 7; ++shape) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", shape " + std::to_string(shape));
            ApplyEditorStartValues(view.System());
            view.System().SetTypeEmmeteur(shape);
            view.System().SetPoint1X(shape == 1 ? 0.5f : -0.5f);
            view.System().SetPoint1Y(shape == 1 ? 0.3f : -0.25f);
            view.System().SetPoint1Z(shape == 1 ? -0.2f : -0.5f);
            view.System().SetPoint2X(0.5f);
            view.System().SetPoint2Y(0.25f);
            view.System().SetPoint2Z(0.5f);
            view.System().SetRayon(0.75f);
            view.System().SetVitessAngle(1);

            LookObliquely(2.5f);
            const PixelBox outline = LitPixels([this] { view.DrawEmitter(); });
            LookObliquely(2.5f);
            const PixelBox born = LitPixels([this, kind] { DrawNewborns(view, kind, 720); });
            ASSERT_FALSE(outline.Empty());
            ASSERT_FALSE(born.Empty());
            EXPECT_NEAR(born.CentreX(), outline.CentreX(), 1.5f);
            EXPECT_NEAR(born.CentreY(), outline.CentreY(), 1.5f);
            EXPECT_GE(born.left, outline.left - 1.5f);
            EXPECT_LE(born.right, outline.right + 1.5f);
            EXPECT_GE(born.bottom, outline.bottom - 1.5f);
            EXPECT_LE(born.top, outline.top + 1.5f);
            if (shape != 1) {
                EXPECT_GE(born.right - born.left, 0.85f * (outline.right - outline.left));
                EXPECT_GE(born.top - born.bottom, 0.85f * (outline.top - outline.bottom));
            }
        }
    }
}

TEST_F(CGlViewEditorTest, AnEffectIsShownOnceAtItsPosition)
{
    // A ring of range 0.5 put at (2, 0, 0) by a game: its particles and its
    // outline are centred at x = 2, seen from above (x: 2 -> 48 px of 64).
    for (const int kind : {1, 3}) {
        SCOPED_TRACE(kind);
        ApplyEditorStartValues(view.System());
        view.System().SetTypeEmmeteur(5);
        view.System().SetRayon(0.5f);
        view.System().Position = KvCVec3D(2.0f, 0.0f, 0.0f);
        const auto fromAbove = [] {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(-4.0, 4.0, -4.0, 4.0, -4.0, 4.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
            glDisable(GL_DEPTH_TEST);
        };
        fromAbove();
        const PixelBox born = LitPixels([this, kind] { DrawNewborns(view, kind, 360); });
        fromAbove();
        const PixelBox outline = LitPixels([this] { view.DrawEmitter(); });
        ASSERT_FALSE(born.Empty());
        EXPECT_NEAR(born.CentreX(), 48.0f, 1.0f);
        EXPECT_NEAR(born.CentreY(), 32.0f, 1.0f);
        EXPECT_NEAR(outline.CentreX(), 48.0f, 1.0f);
        // The ring itself keeps twice its range: 2 x 0.5 across, 8 px a unit.
        EXPECT_NEAR(born.right - born.left, 2 * 2 * 0.5f * 8, 2.0f);
    }
}

TEST_F(CGlViewEditorTest, EmitterOutlineRestoresStateAndMatrices)
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    view.System().SetTypeEmmeteur(4);
    view.System().SetAngles(30.0f, 40.0f, 50.0f);
    std::array<float, 16> before{}, after{};
    glGetFloatv(GL_MODELVIEW_MATRIX, before.data());
    view.DrawEmitter();
    glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
    EXPECT_EQ(before, after);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    std::array<float, 4> colour{};
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    EXPECT_FLOAT_EQ(colour[0], 0.1f);
    EXPECT_FLOAT_EQ(colour[3], 0.4f);
}

TEST_F(CGlViewEditorTest, DrawSceneAddsTheOutlineAndOverlayOnlyWhenAsked)
{
    view.ResizeScene(KvTest::GlTest::Size, KvTest::GlTest::Size);
    view.System().SetMaxGrowth(100.0f);
    view.System().SetMinGrowth(100.0f);
    view.System().SetTypeEmmeteur(5);
    view.System().SetRayon(1.0f);

    auto plain = CaptureFeedback([this] { view.DrawScene(); });
    EXPECT_EQ(YellowLines(plain), 0);

    view.m_bShowEmitter = true;
    auto withEmitter = CaptureFeedback([this] { view.DrawScene(); });
    EXPECT_GT(YellowLines(withEmitter), 0);
    // Drawn last: nothing of the scene comes after the outline.
    ASSERT_FALSE(withEmitter.empty());
    EXPECT_EQ(YellowLines({withEmitter.back()}), 1);

    view.m_bShowEmitter = false;
    view.m_bShowOverlay = true;
    view.m_fFramesPerSecond = 59.6f;
    std::array<float, 16> projection{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    auto withOverlay = CaptureFeedback([this] { view.DrawScene(); });
    // The panel: a polygon in the top left corner (window y grows upwards).
    bool bPanel = false;
    for (const FeedbackPrimitive &p : withOverlay) {
        if (p.kind != FeedbackPrimitive::Polygon)
            continue;
        for (const auto &v : p.vertices) {
            if (v.x <= 5.0f && v.y >= KvTest::GlTest::Size - 5.0f)
                bPanel = true;
        }
    }
    EXPECT_TRUE(bPanel);
    std::array<float, 16> projectionAfter{};
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter.data());
    EXPECT_EQ(projection, projectionAfter);
    GLint nMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    EXPECT_EQ(nMode, GL_MODELVIEW);
}

// The camera commands the editor offers: back to the start, aimed at the
// effect, and the background colour.
namespace {

class CGlViewCameraTest : public KvTest::GlTest {
protected:
    // Where a scene point lands in the window for the view's camera.
    KvCVec3D Project(const KvCVec3D &p) const
    {
        GLdouble model[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble x = 0, y = 0, z = 0;
        gluProject(p.x, p.y, p.z, model, projection, viewport, &x, &y, &z);
        return KvCVec3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }

    void TearDown() override
    {
        glViewport(0, 0, Size, Size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        KvTest::GlTest::TearDown();
    }

    CGlView view;
};

}  // namespace

TEST_F(CGlViewCameraTest, ResetCameraBringsBackTheStartCamera)
{
    view.SetRotX(-170.0);
    view.SetRotY(12.0);
    for (int i = 0; i < 26; ++i)
        view.ZoomIn();
    view.SetTarget(KvCVec3D(4.0f, -2.0f, 1.0f));
    view.ResetCamera();
    const CGlView fresh;
    EXPECT_EQ(view.Distance(), fresh.Distance());
    EXPECT_EQ(view.RotX(), fresh.RotX());
    EXPECT_EQ(view.RotY(), fresh.RotY());
    EXPECT_EQ(view.Target(), KvCVec3D(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(fresh.Distance(), -10.0f);
    EXPECT_EQ(fresh.RotX(), 45.0f);
    EXPECT_EQ(fresh.RotY(), 45.0f);
}

TEST_F(CGlViewCameraTest, PanMovesTheSceneWithTheMouse)
{
    // At several angles, the scene point in the middle follows a drag of
    // (12, 7) pixels (right and down; the window's y grows upwards).
    view.ResizeScene(Size, Size);
    const float angles[][2] = {{45.0f, 45.0f}, {0.0f, 0.0f}, {-30.0f, 120.0f}, {80.0f, -60.0f}};
    for (const auto &angle : angles) {
        view.ResetCamera();
        view.SetRotX(angle[0]);
        view.SetRotY(angle[1]);
        view.SetTarget(KvCVec3D(1.0f, 2.0f, 3.0f));
        view.Pan(12.0, 7.0, Size);
        view.BeginFrame();
        const KvCVec3D moved = Project(KvCVec3D(1.0f, 2.0f, 3.0f));
        EXPECT_NEAR(moved.x, Size / 2.0 + 12.0, 0.05) << angle[0] << " " << angle[1];
        EXPECT_NEAR(moved.y, Size / 2.0 - 7.0, 0.05) << angle[0] << " " << angle[1];
    }
}

TEST_F(CGlViewCameraTest, TheTargetIsTheMiddleOfTheView)
{
    view.ResizeScene(Size, Size);
    view.SetTarget(KvCVec3D(3.0f, 2.0f, -1.0f));
    view.BeginFrame();
    const KvCVec3D centre = Project(KvCVec3D(3.0f, 2.0f, -1.0f));
    EXPECT_NEAR(centre.x, Size / 2.0, 1e-3);
    EXPECT_NEAR(centre.y, Size / 2.0, 1e-3);
    // The origin is no longer in the middle.
    const KvCVec3D origin = Project(KvCVec3D(0.0f, 0.0f, 0.0f));
    EXPECT_GT(std::fabs(origin.x - Size / 2.0) + std::fabs(origin.y - Size / 2.0), 5.0);
}

TEST_F(CGlViewCameraTest, TheBackgroundColourClearsEveryFrame)
{
    view.ResizeScene(Size, Size);
    for (const std::array<float, 3> &colour : {std::array<float, 3>{0.2f, 0.4f, 0.6f},
                                               std::array<float, 3>{0.0f, 0.0f, 0.0f},
                                               std::array<float, 3>{1.0f, 1.0f, 1.0f}}) {
        view.SetBackground(colour[0], colour[1], colour[2]);
        view.BeginFrame();
        glFinish();
        unsigned char pixel[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pixel[i], colour[static_cast<std::size_t>(i)] * 255.0f, 1.0f) << i;
    }
    view.SetBackground(-1.0f, 2.0f, 0.5f);
    EXPECT_EQ(view.Background()[0], 0.0f);
    EXPECT_EQ(view.Background()[1], 1.0f);
    EXPECT_EQ(view.Background()[2], 0.5f);
}

TEST_F(CGlViewCameraTest, FrameParticlesFillsTheViewWithTheLiveParticles)
{
    // An effect off to one side, rising, and a camera that had lost it.
    struct Case {
        int nWidth, nHeight;
    };
    for (const Case c : {Case{Size, Size}, Case{Size, Size / 4}, Case{Size / 4, Size}}) {
        SCOPED_TRACE(std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight));
        CGlView effect;
        ApplyEditorStartValues(effect.System());
        effect.System().SetPoint1X(6.0f);
        effect.System().SetPoint1Y(3.0f);
        effect.System().SetMaxVelocityX(0.3f);
        effect.System().SetMinVelocityX(-0.3f);
        effect.System().SetMinLifeSpan(20);
        effect.System().SetMaxLifeSpan(40);
        KvCRandom::Seed(5);
        for (int i = 0; i < 30; ++i)
            effect.System().Simulate();
        ASSERT_FALSE(effect.System().GetParticles().empty());
        effect.SetRotX(-80.0);
        effect.SetDistance(30.0f);
        effect.ResizeScene(c.nWidth, c.nHeight);

        ASSERT_TRUE(effect.FrameParticles());
        EXPECT_EQ(effect.RotX(), -80.0f);  // the angles stay
        effect.BeginFrame();
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const KvCParticule &p : effect.System().GetParticles()) {
            const KvCVec3D w = Project(effect.System().GetDrawnPlace(p.GetDrawnCentre()));
            EXPECT_GE(w.x, 0.0f);
            EXPECT_LE(w.x, static_cast<float>(c.nWidth));
            EXPECT_GE(w.y, 0.0f);
            EXPECT_LE(w.y, static_cast<float>(c.nHeight));
            EXPECT_GT(w.z, 0.0f);  // between the near and the far plane
            EXPECT_LT(w.z, 1.0f);
            left = std::min(left, w.x);
            right = std::max(right, w.x);
            bottom = std::min(bottom, w.y);
            top = std::max(top, w.y);
        }
        // Filled: the particles span a good part of the narrower side.
        const float span = std::max((right - left) / c.nWidth, (top - bottom) / c.nHeight);
        EXPECT_GT(span, 0.35f);
    }
}

TEST_F(CGlViewCameraTest, FrameWithoutParticlesAimsAtTheEmitter)
{
    view.ResizeScene(Size, Size);
    view.System().SetTypeEmmeteur(5);
    view.System().SetRayon(3.0f);
    EXPECT_FALSE(view.FrameParticles());
    EXPECT_EQ(view.Target(), KvCVec3D(0.0f, 0.0f, 0.0f));
    // Particles of a circle of range 3 show at radius 6 at birth; that
    // sphere fits the 45-degree view: 6 / sin(22.5 degrees).
    EXPECT_NEAR(view.Distance(), -6.0 / std::sin(22.5 * M_PI / 180.0), 1e-3);

    view.System().SetTypeEmmeteur(1);
    view.System().SetPoint1X(2.0f);
    EXPECT_FALSE(view.FrameParticles());
    EXPECT_EQ(view.Target(), KvCVec3D(4.0f, 0.0f, 0.0f));
    EXPECT_LT(view.Distance(), -0.5f);  // never inside what it looks at
}
