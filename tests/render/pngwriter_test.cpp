// PNG files of the renderer: what is written reads back the same, and a
// write that fails leaves the old file and no temporary behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "pngwriter.h"
#include "scratch.h"

using Korvane::ReadPng;
using Korvane::RgbImage;
using Korvane::WritePng;

namespace {

// Builds a width x height RGB image whose bytes follow i * 37 + i / 3, truncated to a byte, so
// neighbouring channels and rows hold different values and a swapped channel or shifted row would
// not read back equal. The size is widened to size_t before multiplying; a 3x2 picture gets 18
// bytes.
RgbImage Pattern(int width, int height)
{
    RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < image.rgb.size(); ++i)
        image.rgb[i] = static_cast<unsigned char>(i * 37 + i / 3);
    return image;
}

// The whole file as raw bytes. A file that cannot be opened gives an empty string.
std::string Contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts the entries directly inside the folder, files and subfolders alike, without descending
// into them.
size_t FilesIn(const std::string &folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

TEST(WritePng, WhatIsWrittenReadsBack)
{
    KvTest::ScratchDir dir;
    // Every size is written over the same a.png, so every round after the first also replaces an
    // existing file.
    for (const auto &[w, h] : {std::pair{1, 1}, {3, 2}, {7, 5}, {64, 64}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const RgbImage image = Pattern(w, h);
        std::string error;
        ASSERT_TRUE(WritePng(dir / "a.png", image, &error)) << error;
        RgbImage back;
        ASSERT_TRUE(ReadPng(dir / "a.png", back, &error)) << error;
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(back.rgb, image.rgb);
    }
    // Four writes went to one name, so a single entry shows that no write left an intermediate
    // file behind.
    EXPECT_EQ(FilesIn(dir.Path()), 1u) << "no temporary file is left behind";
}

TEST(WritePng, ReplacingAFileKeepsItsPermissions)
{
    KvTest::ScratchDir dir;
    const std::string path = dir / "a.png";
    ASSERT_TRUE(WritePng(path, Pattern(2, 2)));
    // The mode is changed between the two writes, so the check below passes only if the
    // replacement carries over the old file's mode rather than using a fresh one.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WritePng(path, Pattern(4, 4)));
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    RgbImage back;
    ASSERT_TRUE(ReadPng(path, back));
    EXPECT_EQ(back.width, 4);
}

TEST(WritePng, FailuresLeaveTheOldFileAlone)
{
    KvTest::ScratchDir dir;
    const std::string path = dir / "keep.png";
    ASSERT_TRUE(WritePng(path, Pattern(3, 3)));
    const std::string before = Contents(path);

    std::string error;
    RgbImage inconsistent = Pattern(3, 3);
    // One byte short of 3 * 3 * 3, the buffer no longer matches the stated size. The write must
    // refuse it and name the target path in its message.
    inconsistent.rgb.pop_back();
    EXPECT_FALSE(WritePng(path, inconsistent, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // A default image with no pixels is refused as well. Neither refusal may touch keep.png, which
    // must still match its earlier bytes.
    EXPECT_FALSE(WritePng(path, RgbImage{}, &error));
    EXPECT_EQ(Contents(path), before);

    std::filesystem::create_directory(dir / "folder");
    EXPECT_FALSE(WritePng(dir / "folder", Pattern(2, 2), &error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    EXPECT_FALSE(WritePng(dir / "missing/a.png", Pattern(2, 2), &error));
    EXPECT_NE(error.find("missing/a.png"), std::string::npos) << error;
    EXPECT_FALSE(WritePng("", Pattern(2, 2), &error));
    // Neither the folder target, the missing parent nor the empty path may leave an entry behind.
    EXPECT_EQ(FilesIn(dir.Path()), 2u) << "keep.png and folder, nothing else";
}

TEST(ReadPng, RefusesWhatIsNoPng)
{
    KvTest::ScratchDir dir;
    {
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before ReadPng opens it.
        std::ofstream(dir / "text.png") << "not a picture";
    }
    RgbImage image;
    std::string error;
    EXPECT_FALSE(ReadPng(dir / "text.png", image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ReadPng(dir / "missing.png", image, &error));
    // The failed reads must leave the output image with width 0.
    EXPECT_EQ(image.width, 0);
}

}  // namespace
