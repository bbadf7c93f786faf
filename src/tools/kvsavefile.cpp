#include "tools/kvsavefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace Korvane {

namespace {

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

}  // namespace

bool SaveFileReplacing(const std::string &path, std::string_view bytes, std::string *error)
{
    auto fail = [error](const std::string &message) {
        if (error)
            *error = message;
        return false;
    };
    if (path.empty())
        return fail("no file name given");

    // Saving over a symbolic link updates the file it points to, as writing
    // into it would; only a dangling link is replaced itself.
    std::string target = path;
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char *real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    bool exists = false;
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return fail("cannot save to " + path + ": it is a folder");
        // Replacing a device, pipe or socket with a plain file would break it.
        if (!S_ISREG(info.st_mode))
            return fail("cannot save to " + path + ": it is not a regular file");
        exists = true;
    } else if (errno != ENOENT) {
        return fail("cannot save to " + path + ": " + ErrnoText(errno));
    }

    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // A hidden name beside the target: rename() is only atomic within one file system.
    std::string pattern = folder + "/." + base.substr(0, 64) + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail("cannot save to " + path + ": " + ErrnoText(errno));
    auto abandon = [&](const std::string &what, int code) {
        ::close(fd);
        ::unlink(temp.data());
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

    if (!WriteAll(fd, bytes))
        return abandon("cannot write " + path, errno);
    if (::fsync(fd) != 0)
        return abandon("cannot write " + path, errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.data());
        return fail("cannot write " + path + ": " + ErrnoText(code));
    }
    if (::rename(temp.data(), target.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.data());
        return fail("cannot replace " + path + ": " + ErrnoText(code));
    }
    // Make the rename itself durable; a failure here loses nothing already saved.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (error)
        error->clear();
    return true;
}

}  // namespace Korvane
