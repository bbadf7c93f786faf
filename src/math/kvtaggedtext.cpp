// Tagged-text values: the search rule, the one-pass file read and the
// conversions in the "C" locale.
#include "math/kvtaggedtext.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <limits>
#include <new>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kvexception.h"

namespace {

// The "C" locale, made once: the conversions must not follow setlocale.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        throw std::bad_alloc();
    return locale;
}

// Closes the descriptor on every way out of the read.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int Get() const { return m_fd; }
    // Closes now so that a failing close can be reported.
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Reads at most the file's size at open time; a file that shrinks meanwhile
// gives what is left, one that grows gives no more than it had.
std::string ReadWhole(const std::string &fileName, std::uint64_t maxBytes,
                      std::uint64_t *fileSize)
{
    // A name with a zero inside would silently name another file.
    if (fileName.find('\0') != std::string::npos)
        throw KvCExpFileNotFound();
    // Without O_NONBLOCK, opening a pipe would wait for a writer forever; on
    // a regular file the flag changes nothing.
    FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0)
        throw KvCExpFileNotFound();
    try {
        struct stat info;
        // Only a regular file has a size that bounds the read; a directory,
        // a pipe or a device is refused rather than read without end.
        if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
            throw KvCExpFileReadError();
        if (fileSize)
            *fileSize = static_cast<std::uint64_t>(info.st_size);
        if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
            throw KvCExpFileReadError();
        std::string text(static_cast<size_t>(info.st_size), '\0');
        size_t filled = 0;
        while (filled < text.size()) {
            const ssize_t got = ::read(file.Get(), text.data() + filled, text.size() - filled);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                throw KvCExpFileReadError();
            }
            if (got == 0)
                break;
            filled += static_cast<size_t>(got);
        }
        text.resize(filled);
        if (!file.Close())
            throw KvCExpFileReadError();
        return text;
    } catch (...) {
        // Whatever fails once the file is open, memory included, is a read error.
        throw KvCExpFileReadError();
    }
}

// Drops every "\n" and a "\r" right before it, in place.
void DropLineEnds(std::string &text)
{
    size_t out = 0;
    for (size_t in = 0; in < text.size(); ++in) {
        const char c = text[in];
        if (c == '\n') {
            // The '\r' in front was copied just before; the writes never
            // overtake the reads, so text[in - 1] still holds the original.
            if (in > 0 && text[in - 1] == '\r')
                --out;
            continue;
        }
        text[out++] = c;
    }
    text.resize(out);
}

}  // namespace

std::string ExtractString(const std::string &text, const std::string &openMarker,
                          const std::string &closeMarker)
{
    const size_t open = text.find(openMarker);
    if (open == std::string::npos)
        throw KvCExpStringNotFound();
    const size_t start = open + openMarker.size();
    const size_t close = text.find(closeMarker, start);
    if (close == std::string::npos)
        throw KvCExpStringNotFound();
    return text.substr(start, close - start);
}

int ExtractInt(const std::string &text, const std::string &openMarker,
               const std::string &closeMarker)
{
    return KvAtoiC(ExtractString(text, openMarker, closeMarker));
}

float ExtractFloat(const std::string &text, const std::string &openMarker,
                   const std::string &closeMarker)
{
    return static_cast<float>(KvAtofC(ExtractString(text, openMarker, closeMarker)));
}

std::string ReadTaggedText(const std::string &fileName)
{
    return ReadTaggedText(fileName, std::numeric_limits<std::uint64_t>::max());
}

std::string ReadTaggedText(const std::string &fileName, std::uint64_t maxBytes,
                           std::uint64_t *fileSize)
{
    std::string text = ReadWhole(fileName, maxBytes, fileSize);
    DropLineEnds(text);
    return text;
}

std::string ExtractStringFromFile(const std::string &fileName, const std::string &openMarker,
                                  const std::string &closeMarker)
{
    return ExtractString(ReadTaggedText(fileName), openMarker, closeMarker);
}

int ExtractIntFromFile(const std::string &fileName, const std::string &openMarker,
                       const std::string &closeMarker)
{
    return KvAtoiC(ExtractStringFromFile(fileName, openMarker, closeMarker));
}

float ExtractFloatFromFile(const std::string &fileName, const std::string &openMarker,
                           const std::string &closeMarker)
{
    return static_cast<float>(KvAtofC(ExtractStringFromFile(fileName, openMarker, closeMarker)));
}

int KvAtoiC(const std::string &text)
{
    // glibc's atoi is strtol narrowed to int; doing the same keeps the answer
    // for out-of-range numbers identical too.
    return static_cast<int>(strtol_l(text.c_str(), nullptr, 10, CLocale()));
}

double KvAtofC(const std::string &text)
{
    return strtod_l(text.c_str(), nullptr, CLocale());
}
