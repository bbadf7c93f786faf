// The sample effects: what the recipes make, through the editor's rows, is
// what is committed under Data/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"
#include "parameterfacts.h"
#include "object/kvceffect.h"
#include "pyrelabeffectsamples.h"
#include "pyrelabsamples.h"

namespace {

// Reads a whole file in binary, so line ends are compared byte for byte. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Each instance gets one index into PyrelabSamples().
class PyrelabSamplesTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PyrelabSamplesTest, CommittedFileIsWhatTheRecipeMakesAndReadsBack)
{
    // The sample this instance checks.
    const CPyrelabSample &sample = PyrelabSamples()[GetParam()];
    SCOPED_TRACE(sample.pszFile);
    KvCSystemeParticule made;
    // Applying a recipe throws on a bad row or curve, as the refusal test below shows, so ASSERT
    // stops here.
    ASSERT_NO_THROW(ApplyPyrelabSample(sample, made));
    const std::string path = std::string(KORVANE_SOURCE_DIR "/Data/ParticuleSystem/") + sample.pszFile;
    // The committed file must be byte for byte what formatting the recipe's system gives now. On a
    // mismatch the message names the command that writes the files again.
    EXPECT_EQ(ReadFile(path), FormatParticuleSystem(made))
        << "regenerate with: build/scene/pyrelab-samples Data";

    KvCSystemeParticule read;
    std::string error;
    KvParticuleFileValues values;
    // Reading the committed file back must succeed, and every sample must name a texture.
    ASSERT_TRUE(ReadParticuleSystemFile(path, read, &error, &values)) << error;
    ASSERT_TRUE(values.HasTexture);
    // The texture named in the file comes back in values and is put on the system here, before the
    // two captures are compared.
    read.SetTextureName(values.Texture);
    EXPECT_EQ(CaptureParticuleSystem(read), CaptureParticuleSystem(made));
    // Every row of a sample is a value the editor's spins can show.
    for (const CParameterFacts &facts : ParameterFacts) {
        // A value read back must survive a trip through its spin position unchanged, so it lies on
        // the row's grid and inside its range.
        const double value = facts.GetFrom(read);
        EXPECT_EQ(ParameterValue(facts, ParameterPosition(facts, value)), value) << facts.pszName;
    }
}

// One instance for each sample, from 0 to the count of samples.
INSTANTIATE_TEST_SUITE_P(All, PyrelabSamplesTest,
                         ::testing::Range<std::size_t>(0, PyrelabSamples().size()));

TEST(PyrelabSamples, AreTheShippedEffectsEachWithAShippedTexture)
{
    std::set<std::string> files;
    for (const CPyrelabSample &sample : PyrelabSamples()) {
        // File names must be unique, and each texture must exist under Data/Textures under the
        // name the sample gives.
        EXPECT_TRUE(files.insert(sample.pszFile).second) << sample.pszFile << " twice";
        // Named as the engine finds it: the file itself is in Data/Textures.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(KORVANE_SOURCE_DIR "/Data/Textures/") +
                                                     sample.pszTexture))
            << sample.pszFile << ": " << sample.pszTexture;
    }
    // The single-system samples are exactly these fifteen files.
    EXPECT_EQ(files, (std::set<std::string>{"fire.part", "smoke.part", "snow.part", "fountain.part",
                                            "spiral.part", "sparkles.part", "rain.part",
                                            "portal.part", "flipfire.part", "smokeswirl.part",
                                            "flash.part", "explosion.part", "hitsparks.part",
                                            "muzzleflash.part", "drip.part"}));
    // And the samples of several emitters.
    for (const CPyrelabEffectSample &sample : PyrelabEffectSamples())
        EXPECT_TRUE(files.insert(sample.pszFile).second) << sample.pszFile << " twice";
    // Every shipped effect has its recipe: none is left over from an older set.
    std::set<std::string> shipped;
    // Every file in Data/ParticuleSystem must come from a recipe of one kind or the other, and
    // every recipe must have its file.
    for (const auto &entry :
         std::filesystem::directory_iterator(KORVANE_SOURCE_DIR "/Data/ParticuleSystem"))
        shipped.insert(entry.path().filename().string());
    EXPECT_EQ(shipped, files);
    // The glow the first samples used stays shipped, for effects that name it.
    EXPECT_EQ(ReadFile(KORVANE_SOURCE_DIR "/Data/Textures/glow.bmp"), PyrelabGlowBitmap());
}

TEST(PyrelabSamples, FormatGuideAnnotatesTheFireSampleAsShipped)
{
    // docs/part-format.md walks through fire.part line by line; each line
    // there, its note cut off, is the shipped file's line.
    const std::string guide = ReadFile(KORVANE_SOURCE_DIR "/docs/part-format.md");
    // Finds the guide's fire walkthrough, then the code fence after it and the fence that closes
    // it.
    const std::size_t intro = guide.find("`Data/ParticuleSystem/fire.part`, the fire sample");
    ASSERT_NE(intro, std::string::npos);
    const std::size_t open = guide.find("```\n", intro);
    ASSERT_NE(open, std::string::npos);
    const std::size_t close = guide.find("```", open + 4);
    ASSERT_NE(close, std::string::npos);
    // The text between the fences; the 4 skips the opening "```" and its newline.
    std::istringstream annotated(guide.substr(open + 4, close - open - 4));
    std::string shown;
    // Each line is cut at its first space, which drops the note, so a line "x note" becomes "x".
    // The file's lines must therefore hold no spaces and must each end with a newline.
    for (std::string line; std::getline(annotated, line);)
        shown += line.substr(0, line.find(' ')) + "\n";
    EXPECT_EQ(shown, ReadFile(KORVANE_SOURCE_DIR "/Data/ParticuleSystem/fire.part"));
}

TEST(PyrelabSamples, RefuseUnknownRowsAndPositionsOutOfRange)
{
    KvCSystemeParticule system;
    // A sample with one unknown row name, which must throw std::invalid_argument.
    CPyrelabSample bad{"bad.part", "", 1, 3, "glow.bmp", KvCSystemeParticule::BlendAdditive,
                       {{"No such row", 1}}};
    EXPECT_THROW(ApplyPyrelabSample(bad, system), std::invalid_argument);
    // Position 101 is outside the range of the row named "Max S" and must be refused too.
    bad.Positions = {{"Max S", 101}};
    EXPECT_THROW(ApplyPyrelabSample(bad, system), std::invalid_argument);
    // Curves: an unknown key or a text that is no curve.
    bad.Positions = {};
    // With no positions left, only the curves can fail: an unknown curve key throws.
    bad.Curves = {{"NoSuchKeys", "0:1"}};
    EXPECT_THROW(ApplyPyrelabSample(bad, system), std::invalid_argument);
    // "0:1;0.5" is no curve, so it throws as well.
    bad.Curves = {{"SizeKeys", "0:1;0.5"}};
    EXPECT_THROW(ApplyPyrelabSample(bad, system), std::invalid_argument);
    // A valid curve is applied, and Format gives back the same text.
    bad.Curves = {{"SizeKeys", "0:50;1:200"}};
    ApplyPyrelabSample(bad, system);
    EXPECT_EQ(system.GetSizeKeys().Format(KvCurveKind::Size), "0:50;1:200");
}

class PyrelabEffectSamplesTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PyrelabEffectSamplesTest, CommittedFileIsWhatTheRecipesMakeAndReadsBack)
{
    const CPyrelabEffectSample &sample = PyrelabEffectSamples()[GetParam()];
    SCOPED_TRACE(sample.pszFile);
    KvCEffect made;
    ASSERT_NO_THROW(ApplyPyrelabEffectSample(sample, made));
    // Every layer of the recipe becomes one emitter.
    ASSERT_EQ(made.GetEmitterCount(), sample.Layers.size());
    const std::string path = std::string(KORVANE_SOURCE_DIR "/Data/ParticuleSystem/") + sample.pszFile;
    // The committed file must be exactly what formatting the built effect gives.
    EXPECT_EQ(ReadFile(path), FormatParticuleEffect(made)) << "regenerate with: build/scene/pyrelab-samples Data";
    KvCEffect read;
    std::string error;
    ASSERT_TRUE(ReadParticuleEffectFile(path, read, &error)) << error;
    ASSERT_EQ(read.GetEmitterCount(), made.GetEmitterCount());
    for (std::size_t i = 0; i < made.GetEmitterCount(); ++i) {
        // Each emitter is read back with its layer's name, and its system must capture equal to
        // the built one.
        EXPECT_EQ(read.GetEmitter(i).Name, sample.Layers[i].pszName);
        EXPECT_EQ(CaptureParticuleSystem(read.GetSystem(i)), CaptureParticuleSystem(made.GetSystem(i)));
        // Named as the engine finds it, and a value the editor's spins can show.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(KORVANE_SOURCE_DIR "/Data/Textures/") +
                                                     sample.Layers[i].Recipe.pszTexture));
        // Each layer's row values must also lie on positions the editor's spins can show.
        for (const CParameterFacts &facts : ParameterFacts) {
            const double value = facts.GetFrom(read.GetSystem(i));
            EXPECT_EQ(ParameterValue(facts, ParameterPosition(facts, value)), value) << facts.pszName;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, PyrelabEffectSamplesTest,
                         ::testing::Range<std::size_t>(0, PyrelabEffectSamples().size()));
