// Helpers shared by the image loader's test files.
#include "loadertest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "capture.h"

namespace KvTest {

// Builds "images/<suite>_<test>" from the running test's info, so it must be called inside a test;
// remove_all first means files from an earlier run never reach this one.
std::string TestDir()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir = std::string("images/") + info->test_suite_name() + "_" + info->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Copies from the start of the loader's buffer, so `bytes` must not exceed what it holds; a null
// `data` gives an empty vector.
ByteVector DataOf(const KvCImageLoader &loader, size_t bytes)
{
    if (!loader.data)
        return {};
    return ByteVector(loader.data.get(), loader.data.get() + bytes);
}

void ExpectEmpty(const KvCImageLoader &loader)
{
    EXPECT_EQ(loader.data, nullptr);
    EXPECT_EQ(loader.palette, nullptr);
    EXPECT_EQ(loader.width, 0);
    EXPECT_EQ(loader.height, 0);
    EXPECT_EQ(loader.scaledWidth, 0);
    EXPECT_EQ(loader.scaledHeight, 0);
}

// Little-endian: 0x1234 at 0 writes 0x34 then 0x12; bits above 16 are dropped.
void SetU16(ByteVector &bytes, size_t at, unsigned value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void SetU32(ByteVector &bytes, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The prefix is 11 characters, so "* Module : core" yields "core".
std::vector<std::string> ReportedModules(const std::string &text)
{
    std::vector<std::string> modules;
    for (const std::string &line : SplitLines(text))
        if (line.rfind("* Module : ", 0) == 0)
            modules.push_back(line.substr(11));
    return modules;
}

const char *NameOf(SpecialFile kind)
{
    switch (kind) {
    case SpecialFile::Fifo:
        return "fifo";
    case SpecialFile::Folder:
        return "folder";
    case SpecialFile::Device:
        return "device";
    }
    return "?";
}

void MakeSpecialFile(SpecialFile kind, const std::string &path)
{
    // Clearing the path first lets mkfifo and create_directory succeed when a test reuses a name;
    // an ASSERT failure here returns only from this helper.
    std::filesystem::remove_all(path);
    switch (kind) {
    case SpecialFile::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
        break;
    case SpecialFile::Folder:
        ASSERT_TRUE(std::filesystem::create_directory(path)) << path;
        break;
    case SpecialFile::Device:
        std::filesystem::create_symlink("/dev/null", path);
        break;
    }
}

void RunWithoutHanging(const std::function<void()> &load, const std::string &folder)
{
    // The future's destructor would wait for the thread, so a stuck load must be freed below
    // rather than abandoned.
    auto done = std::async(std::launch::async, load);
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) {
        done.get();
        return;
    }
    ADD_FAILURE() << "still blocked after 30 s (waiting in open?)";
    // A reader waiting in open for a FIFO goes on once a writer opens it.
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        for (const auto &entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_fifo())
                continue;
            // With O_NONBLOCK, opening for writing fails unless some reader has the FIFO open, so
            // only blocked readers are released; closing at once gives them end of file.
            const int writer = ::open(entry.path().c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
    }
    // Rethrows anything `load` threw.
    done.get();
}

}  // namespace KvTest
