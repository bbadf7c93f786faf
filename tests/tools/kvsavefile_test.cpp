// SaveFileReplacing after an interrupted save and under a file-size limit:
// the temporary's name, the clean-up of what a killed save left (and only
// that), and a write beyond `ulimit -f` failing with a message instead of
// killing the process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "scratch.h"
#include "tools/kvsavefile.h"

using Korvane::SaveFileReplacing;

namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void WriteText(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SaveFileReplacing, TemporaryNameShowsItsTarget)
{
    KvTest::ScratchDir dir;
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE), 0);

    std::string error;
    ASSERT_TRUE(SaveFileReplacing(dir / "fire.part", "new", &error)) << error;

    std::vector<std::string> created;
    alignas(inotify_event) char buffer[4096];
    ssize_t got;
    while ((got = read(watch, buffer, sizeof buffer)) > 0) {
        for (char *at = buffer; at < buffer + got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            if (event->len > 0)
                created.emplace_back(event->name);
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_TRUE(std::regex_match(created[0], std::regex(R"(\.fire\.part\.korvane-save-[A-Za-z0-9]{6})")))
        << created[0];
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"fire.part"});
}

// What lies in the folder under a name like a temporary's.
enum class Left { File, Folder, Link, Fifo, Locked, Foreign };

// A save killed between writing and renaming left its temporary; the next
// save of that target removes it, and leaves everything else alone.
TEST(SaveFileReplacing, RemovesWhatAKilledSaveOfTheSameTargetLeft)
{
    KvTest::ScratchDir dir;
    const bool root = geteuid() == 0;
    const std::string longName = std::string(240, 'l') + ".part";
    const struct {
        const char *name;
        Left kind;
        bool removed;
    } cases[] = {
        {".fire.part.korvane-save-AbC123", Left::File, true},
        {".fire.part.korvane-save-zz9ZZ9", Left::File, true},
        {".smoke.part.korvane-save-AbC123", Left::File, false},  // another target
        {".fire.part.korvane-save-AbC12", Left::File, false},    // not what mkstemp makes
        {".fire.part.korvane-save-AbC1234", Left::File, false},
        {".fire.part.korvane-save-AbC_12", Left::File, false},
        {"fire.part.korvane-save-AbC123", Left::File, false},    // not hidden
        {".fire.part.AbC123", Left::File, false},                // a name the user might choose
        {"fire.part.bak", Left::File, false},
        {".fire.part.korvane-save-Folder", Left::Folder, false},
        {".fire.part.korvane-save-Link12", Left::Link, false},
        {".fire.part.korvane-save-Fifo12", Left::Fifo, false},
        {".fire.part.korvane-save-Busy12", Left::Locked, false},  // a save still running
        {".fire.part.korvane-save-Other1", Left::Foreign, false}, // another user's
    };
    WriteText(dir / "fire.part", "old");
    WriteText(dir / "user.txt", "the user's own file");
    int lockedFd = -1;
    std::set<std::string> kept{"fire.part", "user.txt"};
    for (const auto &c : cases) {
        const std::string path = dir / c.name;
        switch (c.kind) {
        case Left::File:
            WriteText(path, std::string(10000, 'x'));
            break;
        case Left::Folder:
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
            break;
        case Left::Link:
            ASSERT_EQ(symlink("user.txt", path.c_str()), 0);
            break;
        case Left::Fifo:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            break;
        case Left::Locked:
            WriteText(path, "half");
            lockedFd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(flock(lockedFd, LOCK_EX), 0);
            break;
        case Left::Foreign:
            if (!root)
                continue;  // only root can make a file of another user
            WriteText(path, "theirs");
            ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
            break;
        }
        if (!c.removed)
            kept.insert(c.name);
    }
    // A name too long for the whole pattern: its temporaries' names are
    // shortened and might be another target's, so they are never taken.
    const std::string shortened = "." + longName.substr(0, 234) + ".korvane-save-AbC123";
    WriteText(dir / shortened, "maybe another target's");
    kept.insert(shortened);
    kept.insert(longName);

    const auto start = std::chrono::steady_clock::now();
    std::string error;
    ASSERT_TRUE(SaveFileReplacing(dir / "fire.part", "new", &error)) << error;
    ASSERT_TRUE(SaveFileReplacing(dir / longName, "long", &error)) << error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    if (lockedFd >= 0)
        close(lockedFd);

    EXPECT_EQ(NamesIn(dir.Path()), kept);
    EXPECT_EQ(ReadText(dir / "fire.part"), "new");
    EXPECT_EQ(ReadText(dir / longName), "long");
    EXPECT_EQ(ReadText(dir / "user.txt"), "the user's own file");
    EXPECT_EQ(ReadText(dir / "fire.part.bak"), std::string(10000, 'x'));
}

TEST(SaveFileReplacing, SavingThroughALinkCleansBesideTheRealFile)
{
    KvTest::ScratchDir dir;
    fs::create_directory(dir / "real");
    WriteText(dir / "real/fire.part", "old");
    WriteText(dir / "real/.fire.part.korvane-save-AbC123", "stale");
    WriteText(dir / ".fire.part.korvane-save-AbC123", "not beside the real file");
    ASSERT_EQ(symlink("real/fire.part", (dir / "fire.part").c_str()), 0);
    std::string error;
    ASSERT_TRUE(SaveFileReplacing(dir / "fire.part", "new", &error)) << error;
    EXPECT_EQ(NamesIn(dir / "real"), std::set<std::string>{"fire.part"});
    EXPECT_EQ(NamesIn(dir.Path()),
              (std::set<std::string>{".fire.part.korvane-save-AbC123", "fire.part", "real"}));
    EXPECT_EQ(ReadText(dir / "real/fire.part"), "new");
}

// Two programs saving the same file at once: neither takes the other's
// temporary for one left by a killed save.
TEST(SaveFileReplacing, ConcurrentSavesOfOneTargetAllSucceed)
{
    KvTest::ScratchDir dir;
    const std::string path = dir / "shared.part";
    const int rounds = 30;
    pid_t children[2];
    for (pid_t &child : children) {
        child = fork();
        if (child == 0) {
            alarm(20);
            int failures = 0;
            for (int i = 0; i < rounds; ++i) {
                std::string error;
                if (!SaveFileReplacing(path, std::string(20000, 'a' + i % 26), &error))
                    ++failures;
            }
            _exit(failures == 0 ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"shared.part"});
}

// What a save under a file-size limit gives, run in a child process so that
// the limit (and a signal that would kill) stays there.
struct LimitedSave {
    bool killedBySignal = false;
    int signal = 0;
    bool saved = false;
    std::string error;
};

LimitedSave SaveUnderLimit(const std::string &path, std::size_t bytes, rlim_t limit,
                           void (*disposition)(int), bool busyThread)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        alarm(10);  // never hang the test
        signal(SIGXFSZ, disposition);
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
        // A second thread that would take a signal meant for the whole process.
        std::thread other;
        if (busyThread)
            other = std::thread([] { usleep(200000); });
        std::string error;
        const bool saved = SaveFileReplacing(path, std::string(bytes, 'n'), &error);
        const std::string report = (saved ? "1" : "0") + error;
        const ssize_t written = write(pipeFds[1], report.data(), report.size());
        if (other.joinable())
            other.join();
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(pipeFds[1]);
    std::string report;
    char chunk[256];
    ssize_t got;
    while ((got = read(pipeFds[0], chunk, sizeof chunk)) > 0)
        report.append(chunk, static_cast<std::size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    LimitedSave result;
    result.killedBySignal = WIFSIGNALED(status);
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.saved = !report.empty() && report[0] == '1';
    result.error = report.empty() ? "" : report.substr(1);
    return result;
}

TEST(SaveFileReplacing, AFileSizeLimitFailsTheSaveWithAMessage)
{
    const struct {
        const char *what;
        bool oldFile;
        std::size_t bytes;
        void (*disposition)(int);
        bool busyThread;
        bool saved;
    } cases[] = {
        {"over the limit, signal at its default", true, 4096, SIG_DFL, false, false},
        {"over the limit, another thread running", true, 4096, SIG_DFL, true, false},
        {"over the limit, signal ignored by the program", true, 4096, SIG_IGN, false, false},
        {"over the limit, new file", false, 4096, SIG_DFL, false, false},
        {"exactly the limit", true, 1024, SIG_DFL, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        KvTest::ScratchDir dir;
        const std::string path = dir / "kept.png";
        if (c.oldFile)
            WriteText(path, "last week's picture");
        const auto start = std::chrono::steady_clock::now();
        const LimitedSave result = SaveUnderLimit(path, c.bytes, 1024, c.disposition, c.busyThread);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        ASSERT_FALSE(result.killedBySignal) << "signal " << result.signal;
        EXPECT_EQ(result.saved, c.saved) << result.error;
        if (c.saved) {
            EXPECT_EQ(ReadText(path), std::string(c.bytes, 'n'));
            EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"kept.png"});
            continue;
        }
        EXPECT_EQ(result.error, "cannot write " + path + ": " + std::strerror(EFBIG));
        EXPECT_NE(result.error.find("File too large"), std::string::npos);
        if (c.oldFile) {
            EXPECT_EQ(ReadText(path), "last week's picture");
            EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"kept.png"});
        } else {
            EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{});
        }
    }
}

}  // namespace
