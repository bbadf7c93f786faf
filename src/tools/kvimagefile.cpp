// The image loader's bounded file reader.
#include "kvimagefile.h"

#include <sys/stat.h>

namespace Korvane::Image {

ImageFile::ImageFile(const std::string &name) : m_file(std::fopen(name.c_str(), "rb"))
{
    // Only a regular file has a size to trust; anything else reads as empty.
    struct stat status;
    if (m_file && fstat(fileno(m_file), &status) == 0 && S_ISREG(status.st_mode))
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
