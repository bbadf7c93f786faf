// The image loader's file reader: a regular file opened for reading without
// blocking, with its real size. Anything else (a folder, a pipe, a device)
// does not open. Reads never pass the end the file had when it was opened,
// and a short read is reported, not guessed. The file closes itself on every
// way out of a reader, exceptions included.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace Korvane::Image {

class ImageFile {
public:
    // Opens `name` when it is a regular file; IsOpen() tells.
    explicit ImageFile(const std::string &name);
    ~ImageFile();
    ImageFile(const ImageFile &) = delete;
    ImageFile &operator=(const ImageFile &) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    std::uint64_t Size() const { return m_size; }
    std::uint64_t Position() const { return m_position; }
    std::uint64_t Remaining() const { return m_position < m_size ? m_size - m_position : 0; }

    bool Seek(std::uint64_t position);
    bool Skip(std::uint64_t count) { return count <= Remaining() && Seek(m_position + count); }

    bool Read(void *to, std::uint64_t count)
    {
        if (count > Remaining())
            return false;
        const size_t got = std::fread(to, 1, static_cast<size_t>(count), m_file);
        m_position += got;
        return got == count;
    }
    bool ReadU8(std::uint8_t &value)
    {
        // Run-length decoders read byte by byte; getc stays in the buffer.
        if (m_position >= m_size)
            return false;
        const int c = std::getc(m_file);
        if (c == EOF)
            return false;
        ++m_position;
        value = static_cast<std::uint8_t>(c);
        return true;
    }
    bool ReadU16(std::uint16_t &value)
    {
        unsigned char b[2];
        if (!Read(b, 2))
            return false;
        value = static_cast<std::uint16_t>(b[0] | b[1] << 8);
        return true;
    }
    bool ReadU32(std::uint32_t &value)
    {
        unsigned char b[4];
        if (!Read(b, 4))
            return false;
        value = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
        return true;
    }

    // Reads one text line through its newline (or to the end of the file) and
    // keeps its first `keep` characters, without the newline; a longer line is
    // consumed whole so that its tail is never taken for the next line. False
    // only at the end of the file.
    bool ReadLine(std::string &line, size_t keep);

private:
    std::FILE *m_file;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
};

}  // namespace Korvane::Image
