// Which files the image loader opens: only regular ones, and never by
// waiting. A missing file, a FIFO, a folder or a device named like an image
// give every reader its own "not found" failure, and the probe passes over
// them; none of them may keep a reader waiting in open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "capture.h"
#include "imagefixtures.h"
#include "kvexception.h"
#include "loadertest.h"
#include "tools/kvcimageloader.h"

using KvTest::ByteVector;
using KvTest::Picture;
using KvTest::SpecialFile;

namespace {

// One reader: how to call it on a name without extension, the message it
// writes before throwing (%s: the full file name; empty: none) and the
// guarded functions whose call-stack reports follow.
struct Reader {
    const char *extension;
    std::function<void(KvCImageLoader &, const std::string &)> load;
    std::string message;
    std::vector<std::string> modules;
};

std::vector<Reader> Readers()
{
    return {
        {".bmp",
         [](KvCImageLoader &l, const std::string &base) { l.LoadBMP((base + ".bmp").c_str()); },
         "KvCImageLoader::LoadBMP ==>File Not Found : %s",
         {"bool KvCImageLoader::LoadBMP(const char *strFileName)"}},
        {".tga", [](KvCImageLoader &l, const std::string &base) { l.LoadTGA(base); }, "%s",
         {"bool KvCImageLoader::LoadTGA(std::string strFileName)"}},
        {".pcx",
         [](KvCImageLoader &l, const std::string &base) { l.LoadPCX(base); },
         "",
         {"std::unique_ptr<unsigned char[]> KvCImageLoader::LoadPCXFile(std::string filename, "
          "PCXHEADER *pcxHeader)",
          "bool KvCImageLoader::LoadPCX(std::string strFileName)"}},
        {".ppm", [](KvCImageLoader &l, const std::string &base) { l.LoadPPM(base); }, "%s",
         {"bool KvCImageLoader::LoadPPM(std::string strFileName)"}},
        {".png", [](KvCImageLoader &l, const std::string &base) { l.LoadPNG(base); },
         "KvCImageLoader::LoadPNG ==>File Not Found : %s",
         {"bool KvCImageLoader::LoadPNG(std::string strFileName)"}},
    };
}

// What stands where the image should be; "missing" is nothing at all.
struct Stand {
    const char *name;
    bool special;
    SpecialFile kind;
};
const Stand Stands[] = {
    {"missing", false, SpecialFile::Fifo},
    {"fifo", true, SpecialFile::Fifo},
    {"folder", true, SpecialFile::Folder},
    {"device", true, SpecialFile::Device},
};

}  // namespace

TEST(KvCImageLoaderFiles, EachReaderRefusesWhatIsNotARegularFileAsNotFound)
{
    const std::string dir = KvTest::TestDir();
    for (const Reader &reader : Readers()) {
        for (const Stand &stand : Stands) {
            const std::string base = dir + "/" + stand.name + (reader.extension + 1);
            const std::string file = base + reader.extension;
            SCOPED_TRACE(file);
            if (stand.special)
                KvTest::MakeSpecialFile(stand.kind, file);
            // A loader that held an image before must hold none afterwards.
            KvCImageLoader loader;
            KvTest::WriteFile(dir + "/good.bmp", KvTest::MakeBmp(Picture::Pattern(2, 2, 1)));
            ASSERT_TRUE(loader.LoadBMP(dir + "/good"));
            KvTest::CoutCapture capture;
            bool notFound = false;
            KvTest::RunWithoutHanging(
                [&] {
                    try {
                        reader.load(loader, base);
                    } catch (const KvCExpFileNotFound &) {
                        notFound = true;
                    }
                },
                dir);
            EXPECT_TRUE(notFound);
            const auto lines = KvTest::SplitLines(capture.Text());
            std::string message = reader.message;
            if (!message.empty()) {
                message.replace(message.find("%s"), 2, file);
                ASSERT_FALSE(lines.empty());
                EXPECT_EQ(lines[0], message);
            }
            EXPECT_EQ(lines.size(), (message.empty() ? 0 : 1) + 7 * reader.modules.size());
            EXPECT_EQ(KvTest::ReportedModules(capture.Text()), reader.modules);
            KvTest::ExpectEmpty(loader);
        }
    }
    KvCImageLoader loader;
    KvTest::CoutCapture capture;
    EXPECT_THROW(loader.LoadBMP(static_cast<const char *>(nullptr)), KvCExpNullPointer);
}

TEST(KvCImageLoaderFiles, ProbePassesOverWhatIsNotARegularFile)
{
    const std::string dir = KvTest::TestDir();
    const char *probed[] = {".bmp", ".pcx", ".tga", ".ppm", ".png"};
    const Picture picture = Picture::Pattern(2, 2, 4);
    for (const Stand &stand : Stands) {
        if (!stand.special)
            continue;
        SCOPED_TRACE(stand.name);
        // Only special files: as if there were none.
        const std::string none = dir + "/" + stand.name + "_only";
        for (const char *extension : probed)
            KvTest::MakeSpecialFile(stand.kind, none + extension);
        KvCImageLoader loader;
        KvTest::CoutCapture capture;
        bool notFound = false;
        KvTest::RunWithoutHanging(
            [&] {
                try {
                    loader.LoadImage(none);
                } catch (const KvCExpFileNotFound &) {
                    notFound = true;
                }
            },
            dir);
        EXPECT_TRUE(notFound);
        EXPECT_EQ(KvTest::ReportedModules(capture.Text()),
                  (std::vector<std::string>{
                      "TextureType KvCImageLoader::FindTextureType(std::string FileName)",
                      "bool KvCImageLoader::LoadImage(std::string FileName)"}));

        // Special files ahead of the one regular file in probing order.
        const std::string some = dir + "/" + stand.name + "_then_ppm";
        for (const char *extension : {".bmp", ".pcx", ".tga"})
            KvTest::MakeSpecialFile(stand.kind, some + extension);
        KvTest::WriteFile(some + ".ppm", KvTest::MakePpm("P6\n2 2\n255\n", picture.Rgb()));
        KvTest::MakeSpecialFile(stand.kind, some + ".png");
        bool loaded = false;
        KvTest::RunWithoutHanging([&] { loaded = loader.LoadImage(some); }, dir);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(loader.type, TEXTURE_PPM);
        EXPECT_EQ(KvTest::DataOf(loader, 12), picture.Rgb());

        // And ahead of a PNG, probed last.
        const std::string last = dir + "/" + stand.name + "_then_png";
        for (const char *extension : {".bmp", ".pcx", ".tga", ".ppm"})
            KvTest::MakeSpecialFile(stand.kind, last + extension);
        KvTest::WriteFile(last + ".png", KvTest::MakePng(picture, {.kind = KvTest::PngKind::Rgb}));
        loaded = false;
        KvTest::RunWithoutHanging([&] { loaded = loader.LoadImage(last); }, dir);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(loader.type, TEXTURE_PNG);
        EXPECT_EQ(KvTest::DataOf(loader, 12), picture.Rgb(true));
    }
}

TEST(KvCImageLoaderFiles, ALinkToARegularImageStillLoads)
{
    const std::string dir = KvTest::TestDir();
    const Picture picture = Picture::Pattern(3, 2, 8);
    KvTest::WriteFile(dir + "/real.bmp", KvTest::MakeBmp(picture));
    std::filesystem::create_symlink("real.bmp", dir + "/linked.bmp");
    KvCImageLoader loader;
    ASSERT_TRUE(loader.LoadImage(dir + "/linked"));
    EXPECT_EQ(loader.type, TEXTURE_BMP);
    EXPECT_EQ(KvTest::DataOf(loader, 18), picture.Rgb(true));
}

TEST(KvCImageLoaderFiles, NamesInMessagesAreShownEscaped)
{
    // A texture name comes from an effect file: its control characters must
    // not reach the terminal, whichever reader speaks.
    const std::string dir = KvTest::TestDir();
    const std::string base = dir + "/a\x1b[2J\rb";
    KvTest::WriteFile(base + ".tga", ByteVector(4, 0));
    KvTest::WriteFile(base + ".ppm", ByteVector{'X', '6', '\n'});
    for (const char *extension : {".bmp", ".tga", ".ppm"}) {
        SCOPED_TRACE(extension);
        KvCImageLoader loader;
        KvTest::CoutCapture capture;
        try {
            loader.LoadImage(base + extension);
        } catch (const KvCException &) {
        }
        const std::string text = capture.Text();
        EXPECT_NE(text.find("a\\x1b[2J\\rb"), std::string::npos) << text;
        EXPECT_EQ(text.find('\x1b'), std::string::npos);
        EXPECT_EQ(text.find('\r'), std::string::npos);
    }
}
