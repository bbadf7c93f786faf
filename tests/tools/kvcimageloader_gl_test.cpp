// The PCX reader's shrink to powers of two against GLU's gluScaleImage in a
// real context: the same bytes for every size, and unlike GLU's, ours does
// not change with the context's pixel-store state.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <string>

#include "glcapture.h"
#include "imagefixtures.h"
#include "tools/kvcimageloader.h"

using KvTest::ByteVector;
using KvTest::IndexedPicture;

namespace {

class KvCImageLoaderGl : public KvTest::GlTest {
protected:
    std::string Dir()
    {
        // The folder is images/gl_ followed by the running test's name, so each test writes its
        // PCX files apart from the other; create_directories makes any missing parents and does
        // nothing if the folder is already there.
        const std::string dir = std::string("images/gl_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
        return dir;
    }
};

ByteVector GluScale(const ByteVector &rgba, int w, int h, int sw, int sh)
{
    // The output holds sw * sh RGBA pixels of four bytes each. gluScaleImage reads the input and
    // writes the output through the current pixel-store settings. A nonzero return is a GLU error,
    // recorded as a failure that does not stop the test.
    ByteVector out(static_cast<size_t>(sw) * sh * 4);
    EXPECT_EQ(gluScaleImage(GL_RGBA, w, h, GL_UNSIGNED_BYTE, rgba.data(), sw, sh,
                            GL_UNSIGNED_BYTE, out.data()),
              0);
    return out;
}

}  // namespace

TEST_F(KvCImageLoaderGl, PcxShrinkMatchesGluScaleImage)
{
    const std::string dir = Dir();
    // Sizes sit just below and just above powers of two, such as 63 and 65 or 255 and 257, where
    // the shrink nearly halves a side or nearly keeps it.
    const int widths[] = {1, 2, 3, 5, 6, 7, 9, 13, 31, 33, 63, 65, 100, 127, 129, 200, 255, 257, 300};
    const int heights[] = {1, 3, 5, 60, 100, 129};
    int compared = 0;
    for (int w : widths) {
        for (int h : heights) {
            const IndexedPicture picture = IndexedPicture::Pattern(w, h, w * 1000 + h);
            const std::string base = dir + "/p" + std::to_string(w) + "x" + std::to_string(h);
            KvTest::WriteFile(base + ".pcx", KvTest::MakePcx(picture));
            KvCImageLoader loader;
            ASSERT_TRUE(loader.LoadPCX(base));
            // bit_floor gives the largest power of two not above the side: 100 becomes 64, 300
            // becomes 256, and 1 stays 1.
            const int sw = static_cast<int>(std::bit_floor(static_cast<unsigned>(w)));
            const int sh = static_cast<int>(std::bit_floor(static_cast<unsigned>(h)));
            ASSERT_EQ(loader.scaledWidth, sw);
            ASSERT_EQ(loader.scaledHeight, sh);
            const ByteVector ours(loader.data.get(), loader.data.get() + sw * sh * 4);
            EXPECT_EQ(ours, GluScale(picture.Rgba(), w, h, sw, sh)) << w << " x " << h;
            ++compared;
        }
    }
    // 19 widths by 6 heights is 114 pairs, so the count shows that every pair was compared.
    EXPECT_EQ(compared, 114);
}

TEST_F(KvCImageLoaderGl, PcxShrinkIgnoresThePixelStoreState)
{
    const std::string dir = Dir();
    // 12 x 6 shrinks to 8 x 4, a ratio of 1.5 both ways, so each output pixel blends neighbouring
    // inputs.
    const IndexedPicture picture = IndexedPicture::Pattern(12, 6, 77);
    KvTest::WriteFile(dir + "/p.pcx", KvTest::MakePcx(picture));
    KvCImageLoader before;
    ASSERT_TRUE(before.LoadPCX(dir + "/p"));
    const ByteVector expected(before.data.get(), before.data.get() + 8 * 4 * 4);
    const ByteVector gluDefault = GluScale(picture.Rgba(), 12, 6, 8, 4);

    // The client pixel-store state is saved so that glPopClientAttrib restores it before the
    // checks. Skipping one pixel and using a row length of 13 change where GLU reads its input.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 13);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    KvCImageLoader after;
    ASSERT_TRUE(after.LoadPCX(dir + "/p"));
    const ByteVector ours(after.data.get(), after.data.get() + 8 * 4 * 4);
    // GLU itself follows the state, which is why the loader does not ask GLU.
    ByteVector input = picture.Rgba();
    // Rows now start 13 pixels (52 bytes) apart after a one-pixel skip, so the last row read ends
    // at byte 5 * 52 + 4 + 48 = 312. That is past the 288 bytes of the picture, and the 96 zero
    // bytes cover it.
    input.resize(input.size() + 16 * 6, 0);  // room for the longer rows GLU now reads
    const ByteVector gluShifted = GluScale(input, 12, 6, 8, 4);
    glPopClientAttrib();

    EXPECT_EQ(ours, expected);
    EXPECT_EQ(expected, gluDefault);
    EXPECT_NE(gluShifted, gluDefault);
}
