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
    // A name too long for the whole pattern: a shortened temporary name
    // without the digest of the whole name might be another target's, so it
    // is never taken.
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

TEST(SaveFileReplacing, SavingOverALinkCleansBesideTheLinkAndLeavesItsTarget)
{
    KvTest::ScratchDir dir;
    fs::create_directory(dir / "real");
    WriteText(dir / "real/fire.part", "old");
    WriteText(dir / "real/.fire.part.korvane-save-AbC123", "not beside the saved name");
    WriteText(dir / ".fire.part.korvane-save-AbC123", "stale");
    ASSERT_EQ(symlink("real/fire.part", (dir / "fire.part").c_str()), 0);
    std::string error;
    ASSERT_TRUE(SaveFileReplacing(dir / "fire.part", "new", &error)) << error;
    EXPECT_EQ(NamesIn(dir / "real"),
              (std::set<std::string>{".fire.part.korvane-save-AbC123", "fire.part"}));
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"fire.part", "real"}));
    EXPECT_EQ(ReadText(dir / "real/fire.part"), "old");
    EXPECT_EQ(ReadText(dir / "fire.part"), "new");
}

// A link is never written through: the save replaces the link itself, so
// that a link shipped in a folder cannot make a save land outside it.
TEST(SaveFileReplacing, ALinkIsReplacedItselfOrRefusedNeverWrittenThrough)
{
    KvTest::ScratchDir dir;
    fs::create_directories(dir / "pack");
    fs::create_directories(dir / "outside/folder");
    WriteText(dir / "outside/secret.png", "someone else's file");
    WriteText(dir / "pack/beside.png", "a file in the pack");
    const struct {
        const char *name;
        std::string leadsTo;
        bool saved;
        const char *reason;
    } cases[] = {
        {"out.png", dir / "outside/secret.png", true, ""},
        {"relative.png", "../outside/secret.png", true, ""},
        {"inside.png", "beside.png", true, ""},
        {"dangling.png", "../outside/none.png", true, ""},
        {"folder.png", dir / "outside/folder", false, ": it is a folder"},
        {"device.png", "/dev/null", false, ": it is not a regular file"},
    };
    const mode_t oldMask = umask(022);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string("pack/") + c.name);
        ASSERT_EQ(symlink(c.leadsTo.c_str(), path.c_str()), 0);
        std::string error;
        EXPECT_EQ(SaveFileReplacing(path, "new", &error), c.saved) << error;
        struct stat info {};
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        if (c.saved) {
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0644u);  // a new file's
            EXPECT_EQ(ReadText(path), "new");
        } else {
            EXPECT_TRUE(S_ISLNK(info.st_mode));
            EXPECT_EQ(error, "cannot save to " + path + c.reason);
        }
    }
    umask(oldMask);
    EXPECT_EQ(ReadText(dir / "outside/secret.png"), "someone else's file");
    EXPECT_EQ(ReadText(dir / "pack/beside.png"), "a file in the pack");
    EXPECT_FALSE(fs::exists(dir / "outside/none.png"));
    EXPECT_EQ(NamesIn(dir / "outside"), (std::set<std::string>{"folder", "secret.png"}));
}

// A file the user could not write is not replaced behind their back, even
// though the folder would let the rename through; one they may write keeps
// its mode. Decided by the mode bits and the owner, the same for root (who
// may write anything but is still refused a file nobody may write).
TEST(SaveFileReplacing, AWriteProtectedFileIsRefusedAndOthersKeepTheirMode)
{
    const bool root = geteuid() == 0;
    const struct {
        mode_t mode;
        bool foreign;   // owned by another user (only root can make one)
        bool saved;
    } cases[] = {
        {0444, false, false},
        {0400, false, false},
        {0000, false, false},
        {0644, false, true},
        {0600, false, true},
        {0200, false, true},
        // The owner's bit counts for the owner, whatever the others' say
        // (root passes any file that someone may write).
        {0464, false, root},
        {0446, false, root},
        {0444, true, false},
        {0644, true, true},
        {0604, true, true},
    };
    for (const auto &c : cases) {
        if (c.foreign && !root)
            continue;
        SCOPED_TRACE(testing::Message() << std::oct << c.mode << (c.foreign ? " foreign" : ""));
        KvTest::ScratchDir dir;
        const std::string path = dir / "keep.png";
        WriteText(path, "the user's picture");
        if (c.foreign) {
            ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        std::string error;
        EXPECT_EQ(SaveFileReplacing(path, "new", &error), c.saved) << error;
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"keep.png"});
        if (c.saved)
            continue;
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(c.mode));
        EXPECT_EQ(error, "cannot save to " + path + ": it is write-protected (mode " + mode + ")");
        chmod(path.c_str(), 0600);
        EXPECT_EQ(ReadText(path), "the user's picture");
    }
}

// The temporary names of every save of one target, seen as they are made.
std::vector<std::string> TemporariesOf(const std::string &folder, const std::string &path)
{
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    std::vector<std::string> created;
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0)
        return created;
    std::string error;
    EXPECT_TRUE(SaveFileReplacing(path, "saved", &error)) << error;
    alignas(inotify_event) char buffer[8192];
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
    return created;
}

// Names near the file-name limit: the temporary's name stays within it,
// shows the start of the target's name and keeps one start for every save of
// that target, so that a killed save's leftover is removed by the next save
// and by no save of another target.
TEST(SaveFileReplacing, TemporariesOfLongNamesStayWithinTheLimitAndAreCleanedUp)
{
    KvTest::ScratchDir dir;
    std::vector<std::string> names;
    for (const std::size_t length : {233u, 234u, 235u, 240u, 250u, 255u})
        names.push_back(std::string(length - 5, 'l') + ".part");
    names.push_back(std::string(240, 'l') + "-other.part");  // shares its first part with others
    std::string utf8;
    while (utf8.size() < 250)
        utf8 += "\xc3\xa9";  // é, two bytes each: never cut in the middle
    names.push_back(utf8);
    std::set<std::string> starts;
    for (const std::string &name : names) {
        SCOPED_TRACE(name.size());
        const std::string path = dir / name;
        const std::vector<std::string> made = TemporariesOf(dir.Path(), path);
        ASSERT_EQ(made.size(), 1u);
        const std::string &temp = made[0];
        EXPECT_LE(temp.size(), 255u);
        ASSERT_GT(temp.size(), 20u);
        const std::string start = temp.substr(0, temp.size() - 6);
        EXPECT_TRUE(starts.insert(start).second) << "two targets share " << start;
        EXPECT_EQ(start.rfind("." + name.substr(0, 200), 0), 0u);
        EXPECT_EQ(start.substr(start.size() - 14), ".korvane-save-");
        if (name.size() > 234) {
            EXPECT_TRUE(std::regex_search(start, std::regex(R"(~[0-9a-f]{8}\.korvane-save-$)"))) << start;
        }
        // What a save killed before its rename leaves goes with the next save.
        WriteText(dir / (start + "AbC123"), "left by a killed save");
        EXPECT_EQ(TemporariesOf(dir.Path(), path).size(), 1u);
        EXPECT_FALSE(fs::exists(dir / (start + "AbC123")));
        EXPECT_EQ(ReadText(path), "saved");
    }
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>(names.begin(), names.end()));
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
