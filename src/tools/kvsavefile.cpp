#include "tools/kvsavefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

#include "tools/kvsafetext.h"

namespace Korvane {

namespace {

// What every temporary's name holds between the target's name and the six
// characters mkstemp picks.
const char TemporaryMarker[] = ".korvane-save-";
const std::size_t RandomLength = 6;
// The longest file name the usual Linux file systems take.
const std::size_t LongestFileName = 255;

// The umask, read without changing it (umask() can only be read by setting it,
// which would race with any other thread creating files).
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    return 022;
}

std::string ErrnoText(int code) { return std::strerror(code); }

// Writes the whole buffer, going on after partial writes and interruptions.
bool WriteAll(int fd, std::string_view bytes)
{
    const char *data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// FNV-1a of the whole name, as eight hexadecimal digits.
std::string NameDigest(const std::string &name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    static const char digits[] = "0123456789abcdef";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, hash >>= 4)
        text[static_cast<std::size_t>(i)] = digits[hash & 0xF];
    return text;
}

// The start of the temporary names of a save of the file `base`: ".", the
// name, the marker; the whole stays within the file-name limit.
std::string TemporaryStartFor(const std::string &base)
{
    const std::size_t room = LongestFileName - 1 - (sizeof TemporaryMarker - 1) - RandomLength;
    if (base.size() <= room)
        return "." + base + TemporaryMarker;
    // Too long for the whole pattern: the visible part is cut (at a character's
    // start, so that a listing still shows text) and "~" and a digest of the
    // whole name follow, which keeps the start the same for every save of this
    // target and tells it from other long names sharing the cut part.
    const std::string digest = "~" + NameDigest(base);
    std::size_t cut = room - digest.size();
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
        --cut;
    return "." + base.substr(0, cut) + digest + TemporaryMarker;
}

bool IsRandomPart(std::string_view text)
{
    if (text.size() != RandomLength)
        return false;
    for (const char c : text) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum)
            return false;
    }
    return true;
}

// Removes what earlier saves of the same target left when they were killed
// between writing and renaming: regular files of the user named `start`
// plus six letters or digits. A save still running keeps a lock on its
// temporary; such a file is left alone. Nothing is reported: a file that
// cannot be removed only stays as it was.
void RemoveStale(const std::string &folder, const std::string &start)
{
    DIR *dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int dirFd = ::dirfd(dir);
    const uid_t user = ::geteuid();
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() != start.size() + RandomLength || name.compare(0, start.size(), start) != 0 ||
            !IsRandomPart(name.substr(start.size())))
            continue;
        struct stat info;
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != user)
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened;
        if (::fstat(fd, &opened) == 0 && opened.st_dev == info.st_dev &&
            opened.st_ino == info.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Makes the temporary file from `pattern` (ending in XXXXXX), its name in
// `name`, locked so that no other save takes it for stale. Answers the file
// descriptor, or -1 with errno set.
int CreateTemporary(const std::string &pattern, std::vector<char> &name)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        name.assign(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        // Between mkstemp and the lock another save's clean-up may have seen
        // the file unlocked and removed it; then a fresh one is made. File
        // systems without locks get none: the save itself works all the same.
        const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        struct stat info;
        if (!taken && ::fstat(fd, &info) == 0 && info.st_nlink > 0)
            return fd;
        ::close(fd);
        ::unlink(name.data());
    }
    errno = EEXIST;
    return -1;
}

// Holds SIGXFSZ back from the calling thread while a save writes: a write
// beyond the file-size limit then fails with EFBIG, reported like a full
// disk, instead of ending the process. The kernel directs that signal at the
// writing thread alone, so other threads and what the program chose for the
// signal stay as they were; the one raised by a failed write is taken off
// before the signal is let through again.
class FileSizeSignalHeld {
public:
    FileSizeSignalHeld()
    {
        sigemptyset(&m_signal);
        sigaddset(&m_signal, SIGXFSZ);
        sigset_t before;
        // A caller that blocks the signal itself keeps it, pending or not.
        m_held = ::pthread_sigmask(SIG_BLOCK, &m_signal, &before) == 0 &&
                 !sigismember(&before, SIGXFSZ);
    }
    ~FileSizeSignalHeld()
    {
        if (!m_held)
            return;
        if (m_raised) {
            const timespec now{0, 0};
            while (::sigtimedwait(&m_signal, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_UNBLOCK, &m_signal, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld &) = delete;
    FileSizeSignalHeld &operator=(const FileSizeSignalHeld &) = delete;

    // Notes the errno of a failed write: EFBIG comes with the signal.
    void WriteFailed(int code) { m_raised = m_raised || code == EFBIG; }

private:
    sigset_t m_signal;
    bool m_held = false;
    bool m_raised = false;
};

// Whether the user may write the existing file, by its mode bits and owner as
// the user's own tools judge it (not by access(), which answers yes to root
// for everything): the owner's bit for the owner, the group's for a member
// of its group, the others' bit for the rest. Root, who may write any file,
// still leaves alone one that nobody may write: such a file was protected
// on purpose. Access control lists are not looked at.
bool UserMayWrite(const struct stat &info)
{
    const uid_t user = ::geteuid();
    if (user == 0)
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (info.st_uid == user)
        return (info.st_mode & S_IWUSR) != 0;
    bool member = info.st_gid == ::getegid();
    const int count = ::getgroups(0, nullptr);
    if (!member && count > 0) {
        std::vector<gid_t> groups(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, groups.data());
        for (int i = 0; i < got && !member; ++i)
            member = groups[static_cast<std::size_t>(i)] == info.st_gid;
    }
    if (member)
        return (info.st_mode & S_IWGRP) != 0;
    return (info.st_mode & S_IWOTH) != 0;
}

// "0444".
std::string ModeText(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

}  // namespace

void RemoveStaleTemporaries(const std::string &folder, const std::string &start)
{
    RemoveStale(folder, start);
}

bool SaveFileReplacing(const std::string &path, std::string_view bytes, std::string *error)
{
    auto fail = [error](const std::string &message) {
        if (error)
            *error = message;
        return false;
    };
    if (path.empty())
        return fail("no file name given");
    // The name as the user may be shown it (it may come from a file listing).
    const std::string shown = SafeText(path);

    // A symbolic link is replaced itself, never written through: a link in a
    // folder (shipped in an effect pack, say) must not make a save land
    // outside it. Only where the link leads to a folder or a device, the save
    // is refused as it would be for that folder or device.
    const std::string &target = path;
    struct stat info;
    bool exists = false;
    if (::lstat(path.c_str(), &info) == 0) {
        struct stat seen = info;
        if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &seen) != 0)
            seen = info;  // dangling: nothing behind it to protect
        if (S_ISDIR(seen.st_mode))
            return fail("cannot save to " + shown + ": it is a folder");
        // Replacing a device, pipe or socket with a plain file would break it.
        if (!S_ISREG(seen.st_mode) && !S_ISLNK(seen.st_mode))
            return fail("cannot save to " + shown + ": it is not a regular file");
        exists = S_ISREG(info.st_mode);
        if (exists && !UserMayWrite(info))
            return fail("cannot save to " + shown + ": it is write-protected (mode " +
                        ModeText(info.st_mode) + ")");
    } else if (errno != ENOENT) {
        return fail("cannot save to " + shown + ": " + ErrnoText(errno));
    }

    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // A hidden name beside the target: rename() is only atomic within one file
    // system. What interrupted saves left goes first, making room on a full disk.
    const std::string start = TemporaryStartFor(base);
    RemoveStale(folder, start);
    std::vector<char> temp;
    const int fd = CreateTemporary(folder + "/" + start + "XXXXXX", temp);
    if (fd < 0)
        return fail("cannot save to " + shown + ": " + ErrnoText(errno));
    // The lock must outlive the close below, which ends the writing, until
    // the rename has taken the name away: a second descriptor holds it.
    const int lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    auto releaseLock = [lockFd] {
        if (lockFd >= 0)
            ::close(lockFd);
    };
    auto abandon = [&](const std::string &what, int code) {
        ::close(fd);
        ::unlink(temp.data());
        releaseLock();
        return fail(what + ": " + ErrnoText(code));
    };

    // mkstemp makes the file private; give it what the old file had, or what a
    // newly created file would get.
    if (exists) {
        // Keeping the owner only works with the rights to do so; without them
        // the file becomes the saver's, as any newly written file would.
        const int owned = ::fchown(fd, info.st_uid, info.st_gid);
        (void)owned;
        ::fchmod(fd, info.st_mode & 0777);
    } else {
        ::fchmod(fd, 0666 & ~CurrentUmask());
    }

    int writeError = 0;
    {
        FileSizeSignalHeld held;
        if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
            writeError = errno;
        held.WriteFailed(writeError);
    }
    if (writeError != 0)
        return abandon("cannot write " + shown, writeError);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.data());
        releaseLock();
        return fail("cannot write " + shown + ": " + ErrnoText(code));
    }
    if (::rename(temp.data(), target.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.data());
        releaseLock();
        return fail("cannot replace " + shown + ": " + ErrnoText(code));
    }
    releaseLock();
    // Make the rename itself durable; a failure here loses nothing already saved.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (error)
        error->clear();
    return true;
}

}  // namespace Korvane
