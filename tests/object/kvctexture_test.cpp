// The texture object in a real headless context: naming, the upload of each
// image kind with its formats and mipmaps, the filtering parameters with and
// without the anisotropy extension, refused and missing images, binding and
// drawing, and copies that outlive their original.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "capture.h"
#include "datafolder.h"
#include "glcapture.h"
#include "imagefixtures.h"
#include "kvexception.h"
#include "object/kvctexture.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

using KvTest::ByteVector;
using KvTest::IndexedPicture;
using KvTest::Picture;

namespace {

// Fixture with a live GL context. TearDown clears any extension-string override before the base
// teardown runs, so an override set by one test never changes what a later test reads. m_folder
// serves tests that need a single folder for the whole test; looping tests make a local DataFolder
// per case instead.
class KvCTextureGl : public KvTest::GlTest {
protected:
    void TearDown() override
    {
        // The override must be reset here: the anisotropy test sets one partway through and can
        // stop at an ASSERT before it would reset it itself.
        KvCTexture::SetExtensionStringOverride(nullptr);
        GlTest::TearDown();
    }

    KvTest::DataFolder m_folder;
};

// Name of the texture now bound to GL_TEXTURE_2D. The -1 start stays only if the query writes
// nothing.
GLint Bound()
{
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return bound;
}

// Reads a parameter of whatever texture is bound now, so its callers depend on LoadFile or
// SetActive leaving their texture bound.
GLint LevelParameter(int level, GLenum name)
{
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

GLint Parameter(GLenum name)
{
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Level 0 of the bound texture, tightly packed.
ByteVector LevelZero(GLenum format, int width, int height)
{
    // Sized as width x height x components; a 2 x 2 RGB level takes 12 bytes. Pack alignment 1
    // keeps GL from padding each row to 4 bytes. Without it, a 2-wide RGB row of 6 bytes would be
    // padded to 8, and the read would overrun the 12-byte buffer. The push and pop leave the
    // caller's pixel-store state as it was.
    ByteVector bytes(static_cast<size_t>(width) * height * (format == GL_RGBA ? 4 : 3));
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, bytes.data());
    glPopClientAttrib();
    return bytes;
}

// One image file and what the texture must hold after uploading it.
struct UploadCase {
    const char *label;
    std::string file;      // written into the texture folder
    ByteVector bytes;
    GLenum format;         // GL_RGB or GL_RGBA
    int width, height;     // of level 0
    // An empty expected vector tells the upload test to compare with the loader's own decoded data
    // instead.
    ByteVector expected;   // level 0
};

std::vector<UploadCase> UploadCases()
{
    // Widths of 2 and 6 make RGB rows that are no multiple of 4 bytes.
    const Picture small = Picture::Pattern(2, 2, 11);
    const Picture wide = Picture::Pattern(8, 2, 12);
    const IndexedPicture indexed = IndexedPicture::Pattern(3, 5, 13);  // shrinks to 2 x 4
    std::vector<UploadCase> cases;
    cases.push_back({"bmp", "fire.bmp", KvTest::MakeBmp(small), GL_RGB, 2, 2, small.Rgb(true)});
    cases.push_back({"bmp wide", "fire.bmp", KvTest::MakeBmp(wide), GL_RGB, 8, 2, wide.Rgb(true)});
    // Three depths times raw and run-length gives six TGA cases. Only the 32-bit ones carry alpha
    // and go up as RGBA.
    for (int bits : {16, 24, 32}) {
        for (bool rle : {false, true}) {
            KvTest::TgaOptions options;
            options.bits = bits;
            options.runLength = rle;
            cases.push_back({rle ? "tga rle" : "tga", "fire.tga", KvTest::MakeTga(small, options),
                             static_cast<GLenum>(bits == 32 ? GL_RGBA : GL_RGB), 2, 2,
                             KvTest::ExpectedTga(small, bits)});
        }
    }
    // A PCX of power-of-two sides goes up unscaled; the shrunk one is
    // compared with what the loader made of it.
    const IndexedPicture exact = IndexedPicture::Pattern(2, 4, 14);
    cases.push_back({"pcx", "fire.pcx", KvTest::MakePcx(exact), GL_RGBA, 2, 4, exact.Rgba()});
    // No expected bytes, so the test falls back to the loader's data. A 3 x 5 image is not made of
    // power-of-two sides, and its exact texels depend on the loader's shrinking.
    cases.push_back({"pcx shrunk", "fire.pcx", KvTest::MakePcx(indexed), GL_RGBA, 2, 4, {}});
    cases.push_back({"ppm", "fire.ppm", KvTest::MakePpm("P6\n2 2\n255\n", small.Rgb()), GL_RGB, 2,
                     2, small.Rgb()});
    // PNG kinds with alpha (a tRNS chunk included) go up as RGBA, the others
    // as RGB; rows come bottom first, as the BMP's do.
    using KvTest::PngKind;
    // The pictures are held by reference to small and wide, which outlive this table and the loop
    // below.
    const struct {
        const char *label;
        const Picture &picture;
        KvTest::PngOptions options;
        bool alpha;
    } pngs[] = {
        {"png grey", small, {.kind = PngKind::Grey}, false},
        {"png grey alpha", small, {.kind = PngKind::GreyAlpha}, true},
        {"png rgb", small, {.kind = PngKind::Rgb}, false},
        {"png rgba", small, {.kind = PngKind::Rgba}, true},
        {"png palette", small, {.kind = PngKind::Palette}, false},
        {"png palette tRNS", small, {.kind = PngKind::Palette, .transparency = true}, true},
        {"png rgb colour key", small, {.kind = PngKind::Rgb, .transparency = true}, true},
        {"png rgba 16 interlaced", wide,
         {.kind = PngKind::Rgba, .bitDepth = 16, .interlaced = true}, true},
    };
    // The size comes from the picture, so the 16-bit interlaced case, built from wide, is checked
    // as 8 x 2.
    for (const auto &p : pngs)
        cases.push_back({p.label, "fire.png", KvTest::MakePng(p.picture, p.options),
                         static_cast<GLenum>(p.alpha ? GL_RGBA : GL_RGB), p.picture.width,
                         p.picture.height, KvTest::ExpectedPng(p.picture, p.options)});
    // The same picture as a BMP and as a PNG: the same texture.
    cases.push_back({"png as bmp", "fire.png", KvTest::MakePng(small, {.kind = PngKind::Rgb}),
                     GL_RGB, 2, 2, small.Rgb(true)});
    return cases;
}

}  // namespace

// A default texture has no GL texture (id 0), no image loader, and an id of -1.
TEST(KvCTexture, DefaultHasItsNameTypeAndNothingLoaded)
{
    const KvCTexture texture;
    EXPECT_EQ(texture.GetName(), "KvCTexture");
    EXPECT_EQ(texture.GetType(), "class KvCTexture *");
    EXPECT_EQ(texture.GetId(), -1);
    EXPECT_EQ(texture.textureId, 0u);
    EXPECT_EQ(texture.imageLoader, nullptr);
}

// SetName keeps only what precedes the first dot. A leading dot leaves an empty name, and a name
// without a dot is kept whole.
TEST(KvCTexture, SetNameCutsAtTheFirstDot)
{
    const struct {
        const char *given;
        const char *kept;
    } cases[] = {{"fire.bmp", "fire"}, {"a.b.c", "a"}, {".hidden", ""}, {"smoke", "smoke"},
                 {"", ""}, {"trail.", "trail"}};
    for (const auto &c : cases) {
        KvCTexture texture;
        texture.SetName(c.given);
        EXPECT_EQ(texture.GetName(), c.kept) << c.given;
    }
}

// Each case gets its own folder, so exactly one fire.* file exists while LoadFile probes the name
// against several extensions. An ASSERT here ends the whole test at the first failing case.
TEST_F(KvCTextureGl, UploadsEachImageKindMipmappedWithItsFormats)
{
    for (const UploadCase &c : UploadCases()) {
        SCOPED_TRACE(c.label);
        const KvTest::DataFolder folder;  // one image kind at a time
        folder.WriteTexture(c.file, c.bytes);
        KvCTexture texture;
        ASSERT_TRUE(texture.LoadFile("fire"));
        EXPECT_EQ(texture.GetName(), "fire");
        ASSERT_NE(texture.textureId, 0u);
        ASSERT_NE(texture.imageLoader, nullptr);
        // The decoded image outliving the upload is what the shrunk-PCX comparison below reads.
        EXPECT_NE(texture.imageLoader->data, nullptr);  // the image stays in memory
        EXPECT_TRUE(glIsTexture(texture.textureId));
        EXPECT_EQ(Bound(), static_cast<GLint>(texture.textureId));  // left bound

        EXPECT_EQ(Parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(Parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(Parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(Parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);

        EXPECT_EQ(LevelParameter(0, GL_TEXTURE_WIDTH), c.width);
        EXPECT_EQ(LevelParameter(0, GL_TEXTURE_HEIGHT), c.height);
        EXPECT_GT(LevelParameter(0, GL_TEXTURE_RED_SIZE), 0);
        if (c.format == GL_RGBA)
            EXPECT_GT(LevelParameter(0, GL_TEXTURE_ALPHA_SIZE), 0);
        else
            EXPECT_EQ(LevelParameter(0, GL_TEXTURE_ALPHA_SIZE), 0);
        // Every level down to 1 x 1 is there.
        int level = 0;
        // Counts the halvings down to 1 x 1, each side floored at 1. For 8 x 2 the sizes run 4 x
        // 1, 2 x 1, 1 x 1, so the last level is 3.
        for (int w = c.width, h = c.height; w > 1 || h > 1; w = std::max(w / 2, 1), h = std::max(h / 2, 1))
            ++level;
        EXPECT_EQ(LevelParameter(level, GL_TEXTURE_WIDTH), 1);
        EXPECT_EQ(LevelParameter(level, GL_TEXTURE_HEIGHT), 1);

        const ByteVector uploaded = LevelZero(c.format, c.width, c.height);
        if (c.expected.empty()) {
            // The loader's own shrunk image went up as it is.
            const ByteVector loaded(texture.imageLoader->data.get(),
                                    texture.imageLoader->data.get() + uploaded.size());
            EXPECT_EQ(uploaded, loaded);
        } else {
            EXPECT_EQ(uploaded, c.expected);
        }
    }
}

// Drivers report the internal format either as a component count or as a symbolic format, so each
// alternative is accepted.
TEST_F(KvCTextureGl, InternalFormatFollowsTheTgaDepth)
{
    // 32 bits go up with four components, 24 and 16 with three.
    const Picture picture = Picture::Pattern(4, 4, 21);
    for (int bits : {16, 24, 32}) {
        const KvTest::DataFolder folder;
        KvTest::TgaOptions options;
        options.bits = bits;
        folder.WriteTexture("t.tga", KvTest::MakeTga(picture, options));
        KvCTexture texture;
        ASSERT_TRUE(texture.LoadFile("t"));
        EXPECT_EQ(texture.imageLoader->channels, bits == 32 ? 4 : 3);
        const GLint internal = LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT);
        if (bits == 32)
            EXPECT_TRUE(internal == 4 || internal == GL_RGBA || internal == GL_RGBA8) << internal;
        else
            EXPECT_TRUE(internal == 3 || internal == GL_RGB || internal == GL_RGB8) << internal;
    }
}

// Only the branch matching this driver runs. A context without the extension never tests the
// override path below.
TEST_F(KvCTextureGl, AnisotropyIsTheDriversLargestWhereTheExtensionExists)
{
    m_folder.WriteTexture("fire.bmp", KvTest::MakeBmp(Picture::Pattern(4, 4, 3)));
    if (KvCTexture::HasAnisotropicFiltering()) {
        GLfloat largest = 0.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
        KvCTexture texture;
        ASSERT_TRUE(texture.LoadFile("fire"));
        GLfloat set = 0.0f;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &set);
        EXPECT_GT(largest, 1.0f);
        // Exact equality holds because the value set is the very float the driver reported.
        EXPECT_EQ(set, largest);

        // A driver without the extension is never asked: the texture keeps
        // the default of 1 (and TearDown finds no GL error).
        KvCTexture::SetExtensionStringOverride("GL_ARB_multitexture GL_EXT_texture_filter");
        EXPECT_FALSE(KvCTexture::HasAnisotropicFiltering());
        KvCTexture plain;
        // The new load leaves plain's texture bound, so the following query reads plain's
        // parameter and not the first texture's.
        ASSERT_TRUE(plain.LoadFile("fire"));
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &set);
        EXPECT_EQ(set, 1.0f);
    } else {
        // Without the extension the load sets nothing that would be a GL error.
        KvCTexture texture;
        ASSERT_TRUE(texture.LoadFile("fire"));
    }
}

// A plain test without the fixture, so it resets the override itself at the end. The extension is
// found when it sits between other names, and not in an empty string.
TEST(KvCTexture, ExtensionCheckReadsTheWholeString)
{
    KvCTexture::SetExtensionStringOverride("GL_A GL_EXT_texture_filter_anisotropic GL_B");
    EXPECT_TRUE(KvCTexture::HasAnisotropicFiltering());
    KvCTexture::SetExtensionStringOverride("");
    EXPECT_FALSE(KvCTexture::HasAnisotropicFiltering());
    KvCTexture::SetExtensionStringOverride(nullptr);
}

// Constructing with a name loads just as LoadFile does, including the name and the type string.
TEST_F(KvCTextureGl, FileNameConstructorLoads)
{
    m_folder.WriteTexture("smoke.ppm", KvTest::MakePpm("P6\n1 1\n255\n", {1, 2, 3}));
    const KvCTexture texture("smoke");
    EXPECT_EQ(texture.GetName(), "smoke");
    EXPECT_EQ(texture.GetType(), "class KvCTexture *");
    EXPECT_NE(texture.textureId, 0u);
}

TEST_F(KvCTextureGl, ProbingOrderPrefersPcxOverTga)
{
    const IndexedPicture pcx = IndexedPicture::Pattern(2, 2, 5);
    m_folder.WriteTexture("wood.pcx", KvTest::MakePcx(pcx));
    m_folder.WriteTexture("wood.tga", KvTest::MakeTga(Picture::Pattern(2, 2, 6)));
    KvCTexture texture;
    ASSERT_TRUE(texture.LoadFile("wood"));
    // Both wood files exist, and the loader that ran is the PCX one. That shows the PCX extension
    // is probed before the TGA one.
    EXPECT_EQ(texture.imageLoader->type, TEXTURE_PCX);
}

TEST_F(KvCTextureGl, NameWithExtensionIsProbedAsIsAndNotFound)
{
    // The texture path starts with ".", so fire.bmp is probed as
    // fire.bmp.bmp and so on, even though fire.bmp exists.
    m_folder.WriteTexture("fire.bmp", KvTest::MakeBmp(Picture::Pattern(2, 2, 1)));
    KvCTexture texture;
    // Captures standard output, because the failing load prints its module signature before it
    // throws.
    KvTest::CoutCapture capture;
    EXPECT_THROW(texture.LoadFile("fire.bmp"), KvCExpFileNotFound);
    EXPECT_EQ(texture.GetName(), "fire");
    EXPECT_EQ(texture.textureId, 0u);
    EXPECT_EQ(texture.imageLoader, nullptr);
    EXPECT_NE(capture.Text().find("* Module : bool KvCTexture::LoadFile(std::string FileName)"),
              std::string::npos);
}

// Each case first loads good, then loads bad. Whatever way bad fails, the texture keeps the
// earlier id and loader, but its name has already changed to bad.
TEST_F(KvCTextureGl, DamagedImagesLeaveTheEarlierTexture)
{
    const Picture picture = Picture::Pattern(4, 4, 8);
    m_folder.WriteTexture("good.bmp", KvTest::MakeBmp(picture));
    KvTest::BmpOptions sixteen;
    sixteen.bits = 16;
    KvTest::TgaOptions eightBits;
    eightBits.bits = 8;
    KvTest::PcxOptions version4;
    version4.version = 4;
    KvTest::PcxOptions noPalette;
    noPalette.withPalette = false;
    ByteVector truncated = KvTest::MakeBmp(picture);
    truncated.resize(truncated.size() - 10);

    // Refused means LoadFile returns false and prints a message. The other two outcomes end in a
    // thrown exception.
    enum Outcome { Refused, NullPointer, NotFound };
    const struct {
        const char *file;  // empty: nothing written
        ByteVector bytes;
        Outcome outcome;
    } cases[] = {
        {"bad.bmp", KvTest::MakeBmp(picture, sixteen), Refused},
        {"bad.bmp", truncated, Refused},
        {"bad.tga", KvTest::MakeTga(picture, eightBits), Refused},
        {"bad.ppm", KvTest::MakePpm("P3\n4 4\n255\n", ByteVector(48, 1)), Refused},
        {"bad.ppm", KvTest::MakePpm("P6\n4 4\n255\n", ByteVector(20, 1)), Refused},
        {"bad.pcx", KvTest::MakePcx(IndexedPicture::Pattern(4, 4, 2), version4), NullPointer},
        {"bad.pcx", KvTest::MakePcx(IndexedPicture::Pattern(4, 4, 2), noPalette), NullPointer},
        {"", {}, NotFound},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.outcome));
        const KvTest::DataFolder folder;
        folder.WriteTexture("good.bmp", KvTest::MakeBmp(picture));
        // An empty file name writes nothing, so no bad.* exists and the load ends in
        // KvCExpFileNotFound.
        if (*c.file)
            folder.WriteTexture(c.file, c.bytes);
        KvCTexture texture;
        ASSERT_TRUE(texture.LoadFile("good"));
        const GLuint earlier = texture.textureId;
        const KvCImageLoader *earlierLoader = texture.imageLoader.get();
        // Unbinding first lets the check at the end show that the failed load created and bound no
        // texture.
        glBindTexture(GL_TEXTURE_2D, 0);

        KvTest::CoutCapture capture;
        switch (c.outcome) {
        case Refused:
            EXPECT_FALSE(texture.LoadFile("bad"));
            EXPECT_NE(capture.Text().find("KvCTexture Exception::unable to load file bad\n"),
                      std::string::npos);
            break;
        case NullPointer:
            EXPECT_THROW(texture.LoadFile("bad"), KvCExpNullPointer);
            break;
        case NotFound:
            EXPECT_THROW(texture.LoadFile("bad"), KvCExpFileNotFound);
            break;
        }
        EXPECT_EQ(texture.GetName(), "bad");  // renamed before reading
        EXPECT_EQ(texture.textureId, earlier);
        EXPECT_EQ(texture.imageLoader.get(), earlierLoader);
        EXPECT_EQ(Bound(), 0);  // no texture was made or bound
    }
}

TEST_F(KvCTextureGl, SetActiveBindsAndDrawsTheTexture)
{
    // A uniform picture, so every filtered sample is that colour.
    Picture red;
    red.width = red.height = 2;
    // Four identical texels, so mipmap and linear filtering cannot change the sampled colour.
    red.rgba = {200, 10, 30, 255, 200, 10, 30, 255, 200, 10, 30, 255, 200, 10, 30, 255};
    m_folder.WriteTexture("red.bmp", KvTest::MakeBmp(red));
    KvCTexture texture;
    ASSERT_TRUE(texture.LoadFile("red"));

    glBindTexture(GL_TEXTURE_2D, 0);
    texture.SetActive();
    EXPECT_EQ(Bound(), static_cast<GLint>(texture.textureId));

    glEnable(GL_TEXTURE_2D);
    // REPLACE makes each fragment take the texel colour unmodulated by the current colour.
    // MODULATE, GL's default, is restored afterwards for what follows.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const KvTest::Pixels pixels = KvTest::ReadPixels();
    // One pixel near the middle and one near an edge of the framebuffer both show the texel
    // colour.
    EXPECT_EQ(pixels.At(32, 32), (std::array<int, 4>{200, 10, 30, 255}));
    EXPECT_EQ(pixels.At(1, 62), (std::array<int, 4>{200, 10, 30, 255}));

    // Before any load, SetActive binds texture 0.
    KvCTexture empty;
    // With no texture loaded, textureId is 0, and SetActive binds GL's default texture.
    empty.SetActive();
    EXPECT_EQ(Bound(), 0);
}

// Copies and assignments share the GL texture id and the loader pointer. Destroying the original
// leaves the texture alive for the copies, as the checks after reset show.
TEST_F(KvCTextureGl, CopiesShareTheTextureAndOutliveTheOriginal)
{
    const Picture picture = Picture::Pattern(2, 2, 4);
    m_folder.WriteTexture("fire.bmp", KvTest::MakeBmp(picture));
    std::unique_ptr<KvCTexture> original = std::make_unique<KvCTexture>();
    ASSERT_TRUE(original->LoadFile("fire"));
    const KvCTexture copy(*original);
    KvCTexture assigned;
    assigned = *original;
    EXPECT_EQ(copy.textureId, original->textureId);
    EXPECT_EQ(copy.imageLoader, original->imageLoader);
    EXPECT_EQ(assigned.textureId, original->textureId);
    EXPECT_EQ(copy.GetName(), "fire");

    original.reset();
    KvCTexture user(copy);
    user.SetActive();
    EXPECT_TRUE(glIsTexture(copy.textureId));
    // The copy's copy binds the shared texture, and its level 0 still holds the 12 bytes of the 2
    // x 2 RGB picture.
    EXPECT_EQ(LevelZero(GL_RGB, 2, 2), picture.Rgb(true));
    ASSERT_NE(copy.imageLoader, nullptr);
    // The shared loader still holds the decoded image: 12 bytes for 2 x 2 RGB.
    EXPECT_EQ(ByteVector(copy.imageLoader->data.get(), copy.imageLoader->data.get() + 12),
              picture.Rgb(true));
}

// A second LoadFile creates a new GL texture and loader rather than reusing the first. A copy
// taken before the second load keeps the first texture, which still exists.
TEST_F(KvCTextureGl, SecondLoadMakesANewTextureAndKeepsTheFirst)
{
    m_folder.WriteTexture("a.bmp", KvTest::MakeBmp(Picture::Pattern(2, 2, 1)));
    m_folder.WriteTexture("b.tga", KvTest::MakeTga(Picture::Pattern(2, 2, 2)));
    KvCTexture texture;
    ASSERT_TRUE(texture.LoadFile("a"));
    const KvCTexture firstCopy(texture);
    ASSERT_TRUE(texture.LoadFile("b"));
    EXPECT_EQ(texture.GetName(), "b");
    EXPECT_NE(texture.textureId, firstCopy.textureId);
    EXPECT_NE(texture.imageLoader, firstCopy.imageLoader);
    // The copy still draws with the first texture.
    EXPECT_TRUE(glIsTexture(firstCopy.textureId));
    EXPECT_EQ(firstCopy.imageLoader->type, TEXTURE_BMP);
}
