// PNG through libpng's simplified API: the picture is encoded in memory, then
// written to a temporary file beside the target and renamed over it, so a
// full disk or a killed process never leaves half a picture behind.
#include "pngwriter.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace Korvane {

namespace {

bool Fail(std::string *error, const std::string &message)
{
    if (error)
        *error = message;
    return false;
}

std::string ErrnoText(int code) { return std::strerror(code); }

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool WriteAll(int fd, const unsigned char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces path with bytes: temporary file, fsync, rename.
bool ReplaceFile(const std::string &path, const std::vector<unsigned char> &bytes,
                 std::string *error)
{
    // Writing through a symbolic link updates the file it points to.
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
            return Fail(error, "cannot write " + path + ": it is a folder");
        if (!S_ISREG(info.st_mode))
            return Fail(error, "cannot write " + path + ": it is not a regular file");
        exists = true;
    } else if (errno != ENOENT) {
        return Fail(error, "cannot write " + path + ": " + ErrnoText(errno));
    }

    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = folder + "/." + base.substr(0, 64) + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return Fail(error, "cannot write " + path + ": " + ErrnoText(errno));
    // mkstemp makes the file private; give it what the old file had, or what
    // a newly created file would get.
    ::fchmod(fd, exists ? (info.st_mode & 07777) : (0666 & ~CurrentUmask()));

    if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(temp.data());
        return Fail(error, "cannot write " + path + ": " + ErrnoText(code));
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.data());
        return Fail(error, "cannot write " + path + ": " + ErrnoText(code));
    }
    if (::rename(temp.data(), target.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.data());
        return Fail(error, "cannot replace " + path + ": " + ErrnoText(code));
    }
    return true;
}

}  // namespace

bool WritePng(const std::string &path, const RgbImage &image, std::string *error)
{
    if (path.empty())
        return Fail(error, "no file name given");
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
        return Fail(error, "cannot write " + path + ": the picture is empty or inconsistent");

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    const png_int_32 stride = image.width * 3;

    // First ask for the size, then encode into a buffer of that size.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgb.data(), stride, nullptr)) {
        const std::string why = png.message;
        png_image_free(&png);
        return Fail(error, "cannot encode " + path + ": " + why);
    }
    std::vector<unsigned char> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgb.data(), stride,
                                   nullptr)) {
        const std::string why = png.message;
        png_image_free(&png);
        return Fail(error, "cannot encode " + path + ": " + why);
    }
    bytes.resize(size);
    return ReplaceFile(path, bytes, error);
}

bool ReadPng(const std::string &path, RgbImage &image, std::string *error)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        const std::string why = png.message;
        png_image_free(&png);
        return Fail(error, "cannot read " + path + ": " + why);
    }
    constexpr png_uint_32 maxSide = 16384;
    if (png.width == 0 || png.height == 0 || png.width > maxSide || png.height > maxSide) {
        png_image_free(&png);
        return Fail(error, "cannot read " + path + ": size out of range");
    }
    png.format = PNG_FORMAT_RGB;
    RgbImage result;
    result.width = static_cast<int>(png.width);
    result.height = static_cast<int>(png.height);
    // Zeroed, so that an alpha channel is composited onto black.
    result.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, result.rgb.data(), 0, nullptr)) {
        const std::string why = png.message;
        png_image_free(&png);
        return Fail(error, "cannot read " + path + ": " + why);
    }
    image = std::move(result);
    return true;
}

}  // namespace Korvane
