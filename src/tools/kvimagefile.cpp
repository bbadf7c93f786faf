// The image loader's bounded file reader.
#include "kvimagefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korvane::Image {

ImageFile::ImageFile(const std::string &name) : m_file(nullptr)
{
    // Without O_NONBLOCK, opening a pipe would wait for a writer forever (a
    // FIFO named like a texture would hang the probe); on a regular file the
    // flag changes nothing. O_NOCTTY keeps a terminal from becoming ours.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    // Only a regular file is an image: a folder, a pipe or a device counts
    // as no file at all, so every reader gives its usual "not found".
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        !(m_file = ::fdopen(fd, "rb"))) {
        ::close(fd);
        return;
    }
    m_size = static_cast<std::uint64_t>(status.st_size);
}

ImageFile::~ImageFile()
{
    if (m_file)
        std::fclose(m_file);
}

bool ImageFile::Seek(std::uint64_t position)
{
    if (position > m_size || fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0)
        return false;
    m_position = position;
    return true;
}

bool ImageFile::ReadLine(std::string &line, size_t keep)
{
    line.clear();
    bool any = false;
    int c;
    while (m_position < m_size && (c = std::getc(m_file)) != EOF) {
        ++m_position;
        any = true;
        if (c == '\n')
            break;
        if (line.size() < keep)
            line.push_back(static_cast<char>(c));
    }
    return any;
}

}  // namespace Korvane::Image
