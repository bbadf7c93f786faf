// Texture name -> file: the name cut at its first ".", the loader's
// extensions in its order, the folders in theirs, and names that would lead
// outside the texture folders refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.h"
#include "imagefixtures.h"
#include "scratch.h"
#include "texturefile.h"
#include "tools/kvcimageloader.h"

namespace {

struct LookupCase {
    const char *name;
    std::vector<const char *> files;  // present, relative to the scratch folder
    const char *found;                // relative to the scratch folder; "" for none
};

class FindTextureFileTest : public ::testing::TestWithParam<LookupCase> {};

}  // namespace

TEST_P(FindTextureFileTest, FindsTheFileTheEngineWouldRead)
{
    const LookupCase &c = GetParam();
    KvTest::ScratchDir dir;
    for (const char *file : c.files)
        KvTest::WriteFile(dir / file, {0});
    const std::string found = FindTextureFile(c.name, {dir / "effect", dir / "data"});
    EXPECT_EQ(found, *c.found ? dir / c.found : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Names, FindTextureFileTest,
    ::testing::Values(
        LookupCase{"fire", {"data/fire.bmp"}, "data/fire.bmp"},
        LookupCase{"fire.bmp", {"data/fire.bmp"}, "data/fire.bmp"},
        // Cut at the first ".", whatever follows: the engine's texture name.
        LookupCase{"fire.tga", {"data/fire.bmp", "data/fire.tga"}, "data/fire.bmp"},
        LookupCase{"fire.v2.bmp", {"data/fire.bmp", "data/fire.v2.bmp"}, "data/fire.bmp"},
        // The loader's order: .bmp, .pcx, .tga, .ppm, .png.
        LookupCase{"fire", {"data/fire.ppm", "data/fire.tga", "data/fire.pcx"}, "data/fire.pcx"},
        LookupCase{"fire", {"data/fire.ppm", "data/fire.tga"}, "data/fire.tga"},
        LookupCase{"fire", {"data/fire.ppm"}, "data/fire.ppm"},
        // The effect's own folder first, whatever the data folder holds.
        LookupCase{"fire", {"effect/fire.ppm", "data/fire.bmp"}, "effect/fire.ppm"},
        LookupCase{"fire", {"data/fire"}, ""},
        LookupCase{"fire", {"data/fire.png", "data/fire.ppm"}, "data/fire.ppm"},
        LookupCase{"fire", {"data/fire.png"}, "data/fire.png"},
        LookupCase{"fire", {"data/fire.gif"}, ""},
        LookupCase{"fire", {"data/fire.bmp/x"}, ""},  // a folder is not a texture
        LookupCase{"ash", {"data/fire.bmp"}, ""},
        // Not plain names: never looked up.
        LookupCase{"", {"data/.bmp"}, ""},
        LookupCase{".bmp", {"data/.bmp"}, ""},
        LookupCase{"../data/fire", {"data/fire.bmp"}, ""},
        LookupCase{"effect/fire", {"data/effect/fire.bmp"}, ""},
        LookupCase{"sub\\fire", {"data/sub\\fire.bmp"}, ""},
        LookupCase{"/tmp/fire", {"data/tmp/fire.bmp"}, ""}),
    [](const ::testing::TestParamInfo<LookupCase> &info) { return std::to_string(info.index); });

TEST(FindTextureFile, TriesTheExtensionsInTheImageLoadersOrder)
{
    // The loader probes a name without extension; the rule must pick the
    // same file, one kind left out at a time.
    const std::vector<std::string> kinds = {".bmp", ".pcx", ".tga", ".ppm", ".png"};
    for (std::size_t skip = 0; skip < kinds.size(); ++skip) {
        KvTest::ScratchDir dir;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (i != skip)
                KvTest::WriteFile(dir / ("t" + kinds[i]), {0});
        }
        KvCImageLoader loader;
        const TextureType type = loader.FindTextureType(dir / "t");
        const std::string found = FindTextureFile("t", {dir.Path()});
        const std::size_t first = skip == 0 ? 1 : 0;
        EXPECT_EQ(found, dir / ("t" + kinds[first]));
        const TextureType kindOf[] = {TEXTURE_BMP, TEXTURE_PCX, TEXTURE_TGA, TEXTURE_PPM, TEXTURE_PNG};
        EXPECT_EQ(type, kindOf[first]);
    }
}

TEST(EffectTextureFolder, IsTheTexturesFolderBesideTheEffectsFolder)
{
    EXPECT_EQ(EffectTextureFolder("/data/ParticuleSystem/fire.part"), "/data/ParticuleSystem/../Textures");
    EXPECT_EQ(EffectTextureFolder("../Data/ParticuleSystem/fire.part"), "../Data/ParticuleSystem/../Textures");
    EXPECT_EQ(EffectTextureFolder("fire.part"), "./../Textures");
    EXPECT_EQ(EffectTextureFolder("/fire.part"), "/../Textures");
}
