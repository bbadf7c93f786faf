// The sample effects: what the recipes make, through the editor's rows, is
// what is committed under Data/.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"
#include "pyrelabrows.h"
#include "pyrelabsamples.h"

namespace {

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

class PyrelabSamplesTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PyrelabSamplesTest, CommittedFileIsWhatTheRecipeMakesAndReadsBack)
{
    const CPyrelabSample &sample = PyrelabSamples()[GetParam()];
    SCOPED_TRACE(sample.pszFile);
    KvCSystemeParticule made;
    ASSERT_NO_THROW(ApplyPyrelabSample(sample, made));
    const std::string path = std::string(KORVANE_SOURCE_DIR "/Data/ParticuleSystem/") + sample.pszFile;
    EXPECT_EQ(ReadFile(path), FormatParticuleSystem(made))
        << "regenerate with: build/scene/pyrelab-samples Data";

    KvCSystemeParticule read;
    std::string error;
    KvParticuleFileValues values;
    ASSERT_TRUE(ReadParticuleSystemFile(path, read, &error, &values)) << error;
    ASSERT_TRUE(values.HasTexture);
    read.SetTextureName(values.Texture);
    EXPECT_EQ(CaptureParticuleSystem(read), CaptureParticuleSystem(made));
    // Every row of a sample is a value the editor's spins can show.
    for (const CPyrelabRow &row : PyrelabRows) {
        const double value = row.GetFrom(read);
        EXPECT_EQ(PyrelabRowValue(row, PyrelabRowPosition(row, value)), value) << row.pszName;
    }
}

INSTANTIATE_TEST_SUITE_P(All, PyrelabSamplesTest, ::testing::Range<std::size_t>(0, 5));

TEST(PyrelabSamples, CoverTheFiveEffectsWithTheGlowTexture)
{
    std::set<std::string> files;
    for (const CPyrelabSample &sample : PyrelabSamples()) {
        files.insert(sample.pszFile);
        EXPECT_STREQ(sample.pszTexture, PyrelabGlowTextureName);
    }
    EXPECT_EQ(files, (std::set<std::string>{"fire.part", "smoke.part", "snow.part", "fountain.part",
                                            "spiral.part"}));
    EXPECT_EQ(ReadFile(KORVANE_SOURCE_DIR "/Data/Textures/glow.bmp"), PyrelabGlowBitmap());
}

TEST(PyrelabSamples, RefuseUnknownRowsAndPositionsOutOfRange)
{
    KvCSystemeParticule system;
    CPyrelabSample bad{"bad.part", "", 1, 3, "glow.bmp", {{"No such row", 1}}};
    EXPECT_THROW(ApplyPyrelabSample(bad, system), std::invalid_argument);
    bad.Positions = {{"Max S", 101}};
    EXPECT_THROW(ApplyPyrelabSample(bad, system), std::invalid_argument);
}
