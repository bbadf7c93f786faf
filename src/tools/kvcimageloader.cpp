// KvCImageLoader: the BMP, TGA, PCX and PPM readers. Image files come from
// outside the program, so each reader checks every size, offset and count
// against the real file size and its own buffers before using it, builds the
// image in a local buffer and moves it into `data` only once it is complete.
#include "tools/kvcimageloader.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "kvexception.h"
#include "kvguard.h"

namespace {

using Bytes = std::unique_ptr<unsigned char[]>;

// An image file opened for reading with its real size; it closes itself on
// every way out of a reader, exceptions included. Reads never pass the end
// the file had when it was opened, and a short read is reported, not guessed.
class ImageFile {
public:
    explicit ImageFile(const std::string &name) : m_file(std::fopen(name.c_str(), "rb"))
    {
        // Only a regular file has a size to trust; anything else reads as empty.
        struct stat status;
        if (m_file && fstat(fileno(m_file), &status) == 0 && S_ISREG(status.st_mode))
            m_size = static_cast<std::uint64_t>(status.st_size);
    }
    ~ImageFile()
    {
        if (m_file)
            std::fclose(m_file);
    }
    ImageFile(const ImageFile &) = delete;
    ImageFile &operator=(const ImageFile &) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    std::uint64_t Size() const { return m_size; }
    std::uint64_t Position() const { return m_position; }
    std::uint64_t Remaining() const { return m_position < m_size ? m_size - m_position : 0; }

    bool Seek(std::uint64_t position)
    {
        if (position > m_size || fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0)
            return false;
        m_position = position;
        return true;
    }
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
    bool ReadLine(std::string &line, size_t keep)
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

private:
    std::FILE *m_file;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
};

// A pixel buffer of `count` bytes, or null when memory runs out.
Bytes Allocate(std::uint64_t count)
{
    return Bytes(new (std::nothrow) unsigned char[count ? count : 1]);
}

bool SideInRange(std::int64_t side)
{
    return side >= 1 && side <= KvImageMaxSide;
}

void SayOutOfRange(const std::string &name, std::int64_t w, std::int64_t h)
{
    std::cout << "Image size from " << name << " is out of range: " << w << " x " << h << "."
              << std::endl;
}

void SayDataError(const std::string &name)
{
    std::cout << "Error reading image data from " << name << "." << std::endl;
}

void SayNoMemory(const std::string &name)
{
    std::cout << "Error allocating memory for image data from " << name << "." << std::endl;
}

// Shrinks an RGBA image the way GLU's gluScaleImage does for unsigned bytes,
// so that the result is the same with or without an OpenGL context (GLU reads
// the pixel-store state from the current context and gets nothing without
// one): samples widened to 16 bits (v * 257), each output pixel the
// area-weighted mean of the input it covers, in GLU's own single-precision
// steps, then narrowed back to 8 bits.
void ScaleRgbaLikeGlu(const unsigned char *in, int widthIn, int heightIn, unsigned char *out,
                      int widthOut, int heightOut)
{
    const float convy = static_cast<float>(heightIn) / heightOut;
    const float convx = static_cast<float>(widthIn) / widthOut;
    const float halfconvx = convx / 2;
    const float halfconvy = convy / 2;
    for (int i = 0; i < heightOut; ++i) {
        const float centreY = static_cast<float>(convy * (i + 0.5));
        float lowy, highy;
        if (heightIn > heightOut) {
            highy = centreY + halfconvy;
            lowy = centreY - halfconvy;
        } else {
            highy = static_cast<float>(centreY + 0.5);
            lowy = static_cast<float>(centreY - 0.5);
        }
        for (int j = 0; j < widthOut; ++j) {
            const float centreX = static_cast<float>(convx * (j + 0.5));
            float lowx, highx;
            if (widthIn > widthOut) {
                highx = centreX + halfconvx;
                lowx = centreX - halfconvx;
            } else {
                highx = static_cast<float>(centreX + 0.5);
                lowx = static_cast<float>(centreX - 0.5);
            }
            float totals[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            float area = 0.0f;
            float y = lowy;
            int yint = static_cast<int>(std::floor(y));
            while (y < highy) {
                const int yindex = (yint + heightIn) % heightIn;
                const float ypercent = highy < yint + 1 ? highy - y : yint + 1 - y;
                float x = lowx;
                int xint = static_cast<int>(std::floor(x));
                while (x < highx) {
                    const int xindex = (xint + widthIn) % widthIn;
                    const float xpercent = highx < xint + 1 ? highx - x : xint + 1 - x;
                    const float percent = xpercent * ypercent;
                    area += percent;
                    const unsigned char *p =
                        in + (static_cast<size_t>(yindex) * widthIn + xindex) * 4;
                    for (int k = 0; k < 4; ++k)
                        totals[k] += static_cast<unsigned short>(p[k] * 257) * percent;
                    ++xint;
                    x = static_cast<float>(xint);
                }
                ++yint;
                y = static_cast<float>(yint);
            }
            unsigned char *q = out + (static_cast<size_t>(i) * widthOut + j) * 4;
            for (int k = 0; k < 4; ++k) {
                const auto wide =
                    static_cast<unsigned short>(std::min((totals[k] + 0.5) / area, 65535.0));
                q[k] = static_cast<unsigned char>(wide >> 8);
            }
        }
    }
}

// The white space of "%d" and of netpbm headers.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsBlank(const std::string &text)
{
    for (char c : text)
        if (!IsSpace(c))
            return false;
    return true;
}

// Reads up to `count` integers from `text` as "%d %d %d" would (whitespace,
// an optional sign, digits), without its undefined overflow: a value too
// large for any image saturates. Answers how many were read.
int ScanIntegers(const std::string &text, std::int64_t *values, int count)
{
    size_t at = 0;
    int read = 0;
    while (read < count) {
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            negative = text[at++] == '-';
        if (at >= text.size() || text[at] < '0' || text[at] > '9')
            break;
        std::int64_t value = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
            value = value < 1000000000000LL ? value * 10 + (text[at] - '0') : value;
        values[read++] = negative ? -value : value;
    }
    return read;
}

}  // namespace

KvCImageLoader::KvCImageLoader()
    : type(TEXTURE_UNKNOWN),
      channels(0),
      width(0),
      height(0),
      scaledWidth(0),
      scaledHeight(0),
      format(0)
{
}

KvCImageLoader::KvCImageLoader(std::string FileName) : KvCImageLoader()
{
    LoadImage(std::move(FileName));
}

KvCImageLoader::~KvCImageLoader() = default;

void KvCImageLoader::Clear()
{
    data.reset();
    palette.reset();
    channels = 0;
    width = 0;
    height = 0;
    scaledWidth = 0;
    scaledHeight = 0;
    format = 0;
}

TextureType KvCImageLoader::FindTextureType(std::string FileName)
{
    KV_GUARD_BEGIN("TextureType KvCImageLoader::FindTextureType(std::string FileName)");
    const size_t dot = FileName.find('.');
    // A name that starts with "." (the "../Data/Textures/" paths) is always
    // probed, whatever it ends with.
    if (dot != 0) {
        static const struct {
            const char *extension;
            TextureType type;
        } byExtension[] = {
            {".bmp", TEXTURE_BMP},
            {".tga", TEXTURE_TGA},
            {".pcx", TEXTURE_PCX},
            {".ppm", TEXTURE_PPM},
        };
        for (const auto &entry : byExtension) {
            const size_t at = FileName.find(entry.extension);
            if (at != std::string::npos && at + 4 == FileName.size())
                return entry.type;
        }
        if (dot != std::string::npos)
            return TEXTURE_UNKNOWN;
    }
    static const struct {
        const char *extension;
        TextureType type;
    } probes[] = {
        {".bmp", TEXTURE_BMP},
        {".pcx", TEXTURE_PCX},
        {".tga", TEXTURE_TGA},
        {".ppm", TEXTURE_PPM},
    };
    for (const auto &probe : probes) {
        if (ImageFile(FileName + probe.extension).IsOpen())
            return probe.type;
    }
    throw KvCExpFileNotFound();
    KV_GUARD_END;
}

bool KvCImageLoader::LoadImage(std::string FileName)
{
    KV_GUARD_BEGIN("bool KvCImageLoader::LoadImage(std::string FileName)");
    Clear();
    type = FindTextureType(FileName);
    switch (type) {
    case TEXTURE_BMP:
        return LoadBMP(FileName);
    case TEXTURE_TGA:
        return LoadTGA(FileName);
    case TEXTURE_PCX:
        return LoadPCX(FileName);
    case TEXTURE_PPM:
        return LoadPPM(FileName);
    default:
        return false;
    }
    KV_GUARD_END;
}

bool KvCImageLoader::LoadBMP(std::string strFileName)
{
    KV_GUARD_BEGIN("bool KvCImageLoader::LoadBMP(std::string strFileName)");
    const std::string name = strFileName + ".bmp";
    return LoadBMP(name.c_str());
    KV_GUARD_END;
}

bool KvCImageLoader::LoadBMP(const char *strFileName)
{
    KV_GUARD_BEGIN("bool KvCImageLoader::LoadBMP(const char *strFileName)");
    Clear();
    if (!strFileName)
        throw KvCExpNullPointer();
    const std::string name(strFileName);
    ImageFile file(name);
    if (!file.IsOpen()) {
        std::cout << "KvCImageLoader::LoadBMP ==>File Not Found : " << name << std::endl;
        throw KvCExpFileNotFound();
    }

    // A file too short for the data offset is also too short for the width,
    // which reports it.
    std::uint32_t dataOffset = 0;
    if (file.Seek(10))
        file.ReadU32(dataOffset);

    std::uint32_t rawWidth = 0, rawHeight = 0;
    if (!file.Seek(18) || !file.ReadU32(rawWidth)) {
        std::cout << "Error reading width from " << name << "." << std::endl;
        return false;
    }
    if (!file.ReadU32(rawHeight)) {
        std::cout << "Error reading height from " << name << "." << std::endl;
        return false;
    }
    std::uint16_t planes = 0, bits = 0;
    if (!file.ReadU16(planes)) {
        std::cout << "Error reading planes from " << name << "." << std::endl;
        return false;
    }
    if (planes != 1) {
        std::cout << "Planes from " << name << " is not 1: " << planes << "." << std::endl;
        return false;
    }
    if (!file.ReadU16(bits)) {
        std::cout << "Error reading channels from " << name << "." << std::endl;
        return false;
    }
    if (bits != 24) {
        std::cout << "channels from " << name << " is not 24: " << bits << std::endl;
        return false;
    }
    std::uint32_t compression = 0;
    if (!file.ReadU32(compression)) {
        std::cout << "Error reading compression from " << name << "." << std::endl;
        return false;
    }
    if (compression != 0) {
        std::cout << "Compression from " << name << " is not 0 (BI_RGB): " << compression << "."
                  << std::endl;
        return false;
    }

    // A negative height marks a bitmap stored top row first.
    const std::int64_t w = static_cast<std::int32_t>(rawWidth);
    const std::int64_t signedHeight = static_cast<std::int32_t>(rawHeight);
    const bool topDown = signedHeight < 0;
    const std::int64_t h = topDown ? -signedHeight : signedHeight;
    if (!SideInRange(w) || !SideInRange(h)) {
        SayOutOfRange(name, w, signedHeight);
        return false;
    }
    if (dataOffset < 54 || dataOffset > file.Size()) {
        std::cout << "Data offset from " << name << " is out of range: " << dataOffset << "."
                  << std::endl;
        return false;
    }
    // Rows are padded to 4 bytes; the last row's padding may be missing.
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(w) * 3;
    const std::uint64_t stride = (rowBytes + 3) & ~static_cast<std::uint64_t>(3);
    if (file.Size() - dataOffset < stride * (h - 1) + rowBytes) {
        SayDataError(name);
        return false;
    }
    Bytes pixels = Allocate(rowBytes * h);
    if (!pixels) {
        std::cout << "Error allocating memory for color-corrected image data" << std::flush;
        return false;
    }
    unsigned char padding[3];
    if (!file.Seek(dataOffset)) {
        SayDataError(name);
        return false;
    }
    for (std::int64_t row = 0; row < h; ++row) {
        unsigned char *to = pixels.get() + rowBytes * (topDown ? h - 1 - row : row);
        if (!file.Read(to, rowBytes) || (row + 1 < h && !file.Read(padding, stride - rowBytes))) {
            SayDataError(name);
            return false;
        }
        // The file stores blue, green, red.
        for (std::uint64_t i = 0; i < rowBytes; i += 3)
            std::swap(to[i], to[i + 2]);
    }

    data = std::move(pixels);
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    format = GL_RGB;
    channels = 3;
    return true;
    KV_GUARD_END;
}

bool KvCImageLoader::LoadTGA(std::string strFileName)
{
    KV_GUARD_BEGIN("bool KvCImageLoader::LoadTGA(std::string strFileName)");
    Clear();
    const std::string name = strFileName + ".tga";
    ImageFile file(name);
    if (!file.IsOpen()) {
        std::cout << name << std::endl;
        throw KvCExpFileNotFound();
    }

    unsigned char header[18];
    if (!file.Read(header, sizeof header)) {
        std::cout << "Error reading header from " << name << "." << std::endl;
        return false;
    }
    const unsigned idLength = header[0];
    const unsigned colourMapType = header[1];
    const unsigned imageType = header[2];
    const unsigned colourMapLength = header[5] | header[6] << 8;
    const unsigned colourMapBits = header[7];
    const std::int64_t w = header[12] | header[13] << 8;
    const std::int64_t h = header[14] | header[15] << 8;
    const unsigned bits = header[16];

    if (bits != 16 && bits != 24 && bits != 32)
        return false;
    // Only true-colour images hold 16, 24 or 32-bit RGB pixels.
    if (imageType != 2 && imageType != 10) {
        std::cout << "Image type from " << name << " is not 2 or 10: " << imageType << "."
                  << std::endl;
        return false;
    }
    if (!SideInRange(w) || !SideInRange(h)) {
        SayOutOfRange(name, w, h);
        return false;
    }
    const std::uint64_t colourMapBytes =
        colourMapType == 1 ? static_cast<std::uint64_t>(colourMapLength) * ((colourMapBits + 7) / 8)
                           : 0;
    if (!file.Skip(idLength + colourMapBytes)) {
        SayDataError(name);
        return false;
    }

    const unsigned fileBytes = bits / 8;
    const unsigned outBytes = bits == 32 ? 4 : 3;
    const std::uint64_t pixelCount = static_cast<std::uint64_t>(w) * h;
    const bool runLength = imageType == 10;
    // The least a file can hold for this many pixels: one 128-pixel run per
    // header byte and pixel when run-length encoded.
    const std::uint64_t leastBytes =
        runLength ? (pixelCount + 127) / 128 * (1 + fileBytes) : pixelCount * fileBytes;
    if (file.Remaining() < leastBytes) {
        SayDataError(name);
        return false;
    }
    Bytes pixels = Allocate(pixelCount * outBytes);
    if (!pixels) {
        SayNoMemory(name);
        return false;
    }

    // One stored pixel (blue, green, red[, alpha], or 16-bit x1r5g5b5) to RGB(A).
    auto store = [&](const unsigned char *from, unsigned char *to) {
        if (bits == 16) {
            const unsigned p = from[0] | from[1] << 8;
            to[0] = static_cast<unsigned char>(((p >> 10) & 31) * 8);
            to[1] = static_cast<unsigned char>(((p >> 5) & 31) * 8);
            to[2] = static_cast<unsigned char>((p & 31) * 8);
        } else {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            if (bits == 32)
                to[3] = from[3];
        }
    };

    unsigned char *to = pixels.get();
    if (runLength) {
        unsigned char packet[128 * 4];
        std::uint64_t done = 0;
        while (done < pixelCount) {
            std::uint8_t head = 0;
            if (!file.ReadU8(head)) {
                SayDataError(name);
                return false;
            }
            // A packet that would pass the last pixel stops there.
            const std::uint64_t count = std::min<std::uint64_t>((head & 127) + 1, pixelCount - done);
            if (head & 128) {
                if (!file.Read(packet, fileBytes)) {
                    SayDataError(name);
                    return false;
                }
                for (std::uint64_t i = 0; i < count; ++i, to += outBytes)
                    store(packet, to);
            } else {
                if (!file.Read(packet, count * fileBytes)) {
                    SayDataError(name);
                    return false;
                }
                for (std::uint64_t i = 0; i < count; ++i, to += outBytes)
                    store(packet + i * fileBytes, to);
            }
            done += count;
        }
    } else {
        Bytes row = Allocate(w * fileBytes);
        if (!row) {
            SayNoMemory(name);
            return false;
        }
        for (std::int64_t y = 0; y < h; ++y) {
            if (!file.Read(row.get(), w * fileBytes)) {
                SayDataError(name);
                return false;
            }
            for (std::int64_t x = 0; x < w; ++x, to += outBytes)
                store(row.get() + x * fileBytes, to);
        }
    }

    data = std::move(pixels);
    channels = static_cast<std::int32_t>(outBytes);
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    type = TEXTURE_TGA;
    return true;
    KV_GUARD_END;
}

std::unique_ptr<unsigned char[]> KvCImageLoader::LoadPCXFile(std::string filename,
                                                             PCXHEADER *pcxHeader)
{
    KV_GUARD_BEGIN(
        "std::unique_ptr<unsigned char[]> KvCImageLoader::LoadPCXFile(std::string filename, "
        "PCXHEADER *pcxHeader)");
    const std::string name = filename + ".pcx";
    ImageFile file(name);
    if (!file.IsOpen())
        throw KvCExpFileNotFound();
    if (!pcxHeader)
        throw KvCExpNullPointer();

    unsigned char raw[128];
    if (!file.Read(raw, 2) || raw[0] != 10 || raw[1] != 5)
        return nullptr;
    if (!file.Read(raw + 2, sizeof raw - 2)) {
        std::cout << "Error reading header from " << name << "." << std::endl;
        return nullptr;
    }
    auto u16 = [&](int at) { return static_cast<std::uint16_t>(raw[at] | raw[at + 1] << 8); };
    PCXHEADER header;
    header.manufacturer = raw[0];
    header.version = raw[1];
    header.encoding = raw[2];
    header.bitsPerPixel = raw[3];
    header.xMin = u16(4);
    header.yMin = u16(6);
    header.xMax = u16(8);
    header.yMax = u16(10);
    header.planes = raw[65];
    header.bytesPerLine = u16(66);

    if (header.bitsPerPixel != 8) {
        std::cout << "Bits per pixel from " << name << " is not 8: " << unsigned(header.bitsPerPixel)
                  << "." << std::endl;
        return nullptr;
    }
    if (header.planes != 1) {
        std::cout << "Planes from " << name << " is not 1: " << unsigned(header.planes) << "."
                  << std::endl;
        return nullptr;
    }
    if (header.xMax < header.xMin || header.yMax < header.yMin) {
        std::cout << "Window from " << name << " is inverted: " << header.xMin << ", "
                  << header.yMin << " to " << header.xMax << ", " << header.yMax << "."
                  << std::endl;
        return nullptr;
    }
    const std::int64_t w = header.xMax - header.xMin + 1;
    const std::int64_t h = header.yMax - header.yMin + 1;
    if (!SideInRange(w) || !SideInRange(h)) {
        SayOutOfRange(name, w, h);
        return nullptr;
    }
    if (header.bytesPerLine < w) {
        std::cout << "Bytes per line from " << name << " is below the width: "
                  << header.bytesPerLine << "." << std::endl;
        return nullptr;
    }

    // The palette closes the file: a marker byte 12 and 768 bytes.
    constexpr std::uint64_t paletteBytes = 769;
    if (file.Size() < sizeof raw + paletteBytes)
        return nullptr;
    const std::uint64_t dataEnd = file.Size() - paletteBytes;
    std::uint8_t marker = 0;
    if (!file.Seek(dataEnd) || !file.ReadU8(marker) || marker != 12)
        return nullptr;
    Bytes colours = Allocate(768);
    if (!colours || !file.Read(colours.get(), 768)) {
        SayDataError(name);
        return nullptr;
    }

    // Each scan line holds bytesPerLine bytes, of which the first w are
    // pixels; a run gives at most 63 bytes for two of the file.
    const std::uint64_t lineBytes = header.bytesPerLine;
    const std::uint64_t storedBytes = lineBytes * h;
    if (dataEnd - sizeof raw < (2 * storedBytes + 62) / 63) {
        SayDataError(name);
        return nullptr;
    }
    Bytes indices = Allocate(static_cast<std::uint64_t>(w) * h);
    Bytes line = Allocate(lineBytes);
    if (!indices || !line) {
        SayNoMemory(name);
        return nullptr;
    }
    if (!file.Seek(sizeof raw)) {
        SayDataError(name);
        return nullptr;
    }
    // Runs may cross scan lines; one that passes the last line stops there.
    unsigned runLeft = 0;
    std::uint8_t runValue = 0;
    for (std::int64_t y = 0; y < h; ++y) {
        std::uint64_t filled = 0;
        while (filled < lineBytes) {
            if (runLeft > 0) {
                const std::uint64_t n = std::min<std::uint64_t>(runLeft, lineBytes - filled);
                std::memset(line.get() + filled, runValue, n);
                filled += n;
                runLeft -= static_cast<unsigned>(n);
                continue;
            }
            std::uint8_t c = 0;
            if (file.Position() >= dataEnd || !file.ReadU8(c)) {
                SayDataError(name);
                return nullptr;
            }
            if (c < 192) {
                line[filled++] = c;
                continue;
            }
            if (file.Position() >= dataEnd || !file.ReadU8(runValue)) {
                SayDataError(name);
                return nullptr;
            }
            runLeft = c - 192u;
        }
        std::memcpy(indices.get() + static_cast<std::uint64_t>(w) * y, line.get(), w);
    }

    header.palette = std::move(colours);
    *pcxHeader = std::move(header);
    return indices;
    KV_GUARD_END;
}

bool KvCImageLoader::LoadPCX(std::string strFileName)
{
    KV_GUARD_BEGIN("bool KvCImageLoader::LoadPCX(std::string strFileName)");
    Clear();
    PCXHEADER header;
    Bytes indices = LoadPCXFile(strFileName, &header);
    if (!indices)
        throw KvCExpNullPointer();

    const std::int32_t w = header.xMax - header.xMin + 1;
    const std::int32_t h = header.yMax - header.yMin + 1;
    const std::uint64_t pixelCount = static_cast<std::uint64_t>(w) * h;
    Bytes expanded = Allocate(pixelCount * 4);
    if (!expanded) {
        SayNoMemory(strFileName + ".pcx");
        return false;
    }
    const unsigned char *colours = header.palette.get();
    for (std::uint64_t i = 0; i < pixelCount; ++i) {
        const unsigned char *rgb = colours + 3 * indices[i];
        unsigned char *to = expanded.get() + 4 * i;
        to[0] = rgb[0];
        to[1] = rgb[1];
        to[2] = rgb[2];
        to[3] = 255;
    }
    indices.reset();

    // Textures want powers of two: the largest not above each side.
    const std::int32_t sw = static_cast<std::int32_t>(std::bit_floor(static_cast<std::uint32_t>(w)));
    const std::int32_t sh = static_cast<std::int32_t>(std::bit_floor(static_cast<std::uint32_t>(h)));
    Bytes scaled;
    if (sw == w && sh == h) {
        // GLU's filter copies an image it does not resize.
        scaled = std::move(expanded);
    } else {
        scaled = Allocate(static_cast<std::uint64_t>(sw) * sh * 4);
        if (!scaled) {
            SayNoMemory(strFileName + ".pcx");
            return false;
        }
        ScaleRgbaLikeGlu(expanded.get(), w, h, scaled.get(), sw, sh);
    }

    data = std::move(scaled);
    palette = std::move(header.palette);
    width = w;
    height = h;
    scaledWidth = sw;
    scaledHeight = sh;
    return true;
    KV_GUARD_END;
}

bool KvCImageLoader::LoadPPM(std::string strFileName)
{
    KV_GUARD_BEGIN("bool KvCImageLoader::LoadPPM(std::string strFileName)");
    Clear();
    const std::string name = strFileName + ".ppm";
    ImageFile file(name);
    if (!file.IsOpen()) {
        std::cout << name << std::endl;
        throw KvCExpFileNotFound();
    }

    std::string line;
    if (!file.ReadLine(line, 69) || line.compare(0, 2, "P6") != 0) {
        std::cout << name << ": Not a raw PPM file" << std::endl;
        return false;
    }
    // Width, height and maximum value, on the magic's line or on the next
    // ones, together or apart; lines starting with "#" are comments.
    std::int64_t numbers[3] = {0, 0, 0};
    int count = 0;
    if (line.size() > 2 && IsSpace(line[2]))
        count = ScanIntegers(line.substr(2), numbers, 3);
    while (count < 3) {
        const bool more = file.ReadLine(line, 256);
        const size_t first = line.find_first_not_of(" \t\n\v\f\r");
        if (more && first != std::string::npos && line[first] == '#')
            continue;
        const int got = more ? ScanIntegers(line, numbers + count, 3 - count) : 0;
        if (!more || (got == 0 && !IsBlank(line))) {
            std::cout << "Error reading header from " << name << "." << std::endl;
            return false;
        }
        count += got;
    }
    const std::int64_t w = numbers[0], h = numbers[1], maxValue = numbers[2];
    if (!SideInRange(w) || !SideInRange(h)) {
        SayOutOfRange(name, w, h);
        return false;
    }
    if (maxValue < 1 || maxValue > 65535) {
        std::cout << "Maximum value from " << name << " is out of range: " << maxValue << "."
                  << std::endl;
        return false;
    }

    // Pixels follow the line that completed the header.
    const unsigned sampleBytes = maxValue > 255 ? 2 : 1;
    const std::uint64_t rowSamples = static_cast<std::uint64_t>(w) * 3;
    if (file.Remaining() < rowSamples * h * sampleBytes) {
        SayDataError(name);
        return false;
    }
    Bytes pixels = Allocate(rowSamples * h);
    Bytes row = Allocate(rowSamples * sampleBytes);
    if (!pixels || !row) {
        SayNoMemory(name);
        return false;
    }
    for (std::int64_t y = 0; y < h; ++y) {
        unsigned char *to = pixels.get() + rowSamples * y;
        if (!file.Read(row.get(), rowSamples * sampleBytes)) {
            SayDataError(name);
            return false;
        }
        if (maxValue == 255) {
            std::memcpy(to, row.get(), rowSamples);
            continue;
        }
        // netpbm forbids samples above the maximum; they count as the maximum.
        for (std::uint64_t i = 0; i < rowSamples; ++i) {
            std::uint64_t v = sampleBytes == 2 ? (row[2 * i] << 8 | row[2 * i + 1]) : row[i];
            v = std::min<std::uint64_t>(v, maxValue);
            to[i] = static_cast<unsigned char>((v * 255 + maxValue / 2) / maxValue);
        }
    }

    data = std::move(pixels);
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    return true;
    KV_GUARD_END;
}
