// KvCImageLoader: finding an image's kind and running its reader. Image files
// come from outside the program: the bounded reader (kvimagefile) never reads
// past a file's real size, each decoder (kvimage<format>) checks every size,
// offset and count before using it and builds the image aside, and only a
// complete image is moved into the loader's members here.
#include "tools/kvcimageloader.h"

#include <atomic>
#include <utility>

#include "kvexception.h"
#include "kvguard.h"
#include "kvimagedecode.h"
#include "kvimagefile.h"
#include "kvimagemessages.h"
#include "kvimagescale.h"

using namespace Korvane::Image;

namespace {

// Process-wide cap on the bytes one decoded image may take, shared by every loader; relaxed atomic
// access lets any thread change it without ordering any other memory.
std::atomic<std::uint64_t> g_imageLimit{KvImageDefaultMemoryLimit};

}  // namespace

std::uint64_t GetImageMemoryLimit() { return g_imageLimit.load(std::memory_order_relaxed); }

void SetImageMemoryLimit(std::uint64_t bytes) { g_imageLimit.store(bytes, std::memory_order_relaxed); }

// Multiplies in 64 bits, so 4096 x 4096 at 4 bytes gives 67,108,864 bytes (64 MiB), which passes
// only when that is at or below the limit; a refusal has already printed its message, so callers
// just return false or null.
bool Korvane::Image::DecodedSizeFits(const std::string &name, std::int64_t width,
                                     std::int64_t height, unsigned bytesPerPixel)
{
    // Sides are at most KvImageMaxSide, so the product cannot overflow.
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * bytesPerPixel;
    const std::uint64_t limit = GetImageMemoryLimit();
    if (bytes <= limit)
        return true;
    SayTooLarge(name, width, height, bytes, limit);
    return false;
}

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

// LoadImage's true or false is dropped here, so callers learn whether an image loaded only from
// the members it fills.
KvCImageLoader::KvCImageLoader(std::string FileName) : KvCImageLoader()
{
    LoadImage(std::move(FileName));
}

KvCImageLoader::~KvCImageLoader() = default;

// Drops the pixel and palette buffers and zeroes every size and the format, but keeps `type`,
// which LoadImage sets after calling this.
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

// A name ending in a known extension picks that format, any other name with a dot past its first
// character is unknown, and a name without a dot, or one starting with a dot, is probed on disk by
// appending each extension in turn.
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
            {".png", TEXTURE_PNG},
        };
        for (const auto &entry : byExtension) {
            const size_t at = FileName.find(entry.extension);
            // The extension must end the name: for wall.png the match is at 4, and 4 + 4 equals
            // the length 8.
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
        {".png", TEXTURE_PNG},
    };
    // Probes in the order bmp, pcx, tga, ppm, png, which differs from the table above; when
    // several such files exist, the first that opens as a regular file wins.
    for (const auto &probe : probes) {
        if (ImageFile(FileName + probe.extension).IsOpen())
            return probe.type;
    }
    throw KvCExpFileNotFound();
    KV_GUARD_END;
}

// Each loader clears the members again and fills them only after its decoder succeeds, so a false
// return leaves them empty apart from `type`.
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
    case TEXTURE_PNG:
        return LoadPNG(FileName);
    default:
        return false;
    }
    KV_GUARD_END;
}

// Appends the extension and forwards to the const char* overload, which takes its argument as the
// full file name.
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
        Say("KvCImageLoader::LoadBMP ==>File Not Found : ", name);
        throw KvCExpFileNotFound();
    }
    DecodedImage image;
    if (!DecodeBmp(file, name, image))
        return false;
    data = std::move(image.pixels);
    width = image.width;
    height = image.height;
    format = GL_RGB;
    channels = image.channels;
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
        Say(name);
        throw KvCExpFileNotFound();
    }
    DecodedImage image;
    if (!DecodeTga(file, name, image))
        return false;
    data = std::move(image.pixels);
    channels = image.channels;
    width = image.width;
    height = image.height;
    type = TEXTURE_TGA;
    return true;
    KV_GUARD_END;
}

// A missing file throws before the header pointer is checked; a refused file gives null and leaves
// the header untouched.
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
    return DecodePcxIndices(file, name, *pcxHeader);
    KV_GUARD_END;
}

bool KvCImageLoader::LoadPCX(std::string strFileName)
{
    KV_GUARD_BEGIN("bool KvCImageLoader::LoadPCX(std::string strFileName)");
    Clear();
    PCXHEADER header;
    Bytes indices = LoadPCXFile(strFileName, &header);
    // A null result, including a file whose first two bytes are not the PCX version 5 mark, throws
    // KvCExpNullPointer rather than returning false.
    if (!indices)
        throw KvCExpNullPointer();

    // DecodePcxIndices succeeds only for an uninverted window with sides in range, so these are at
    // least 1; for example x 0 to 319 gives w 320.
    const std::int32_t w = header.xMax - header.xMin + 1;
    const std::int32_t h = header.yMax - header.yMin + 1;
    // Four bytes a pixel, so 320 x 200 needs 256,000 bytes.
    Bytes expanded =
        ExpandPcxPalette(indices.get(), header.palette.get(), static_cast<std::uint64_t>(w) * h);
    if (!expanded) {
        SayNoMemory(strFileName + ".pcx");
        return false;
    }
    // Freed before the scaled buffer is allocated, so scaling holds only the expanded and scaled
    // buffers at once.
    indices.reset();

    // Textures want powers of two: the largest not above each side.
    const std::int32_t sw = PowerOfTwoBelow(w);
    const std::int32_t sh = PowerOfTwoBelow(h);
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

    // data holds scaledWidth x scaledHeight RGBA pixels while width and height keep the file's
    // sides, and the 768-byte palette stays with the loader.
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
        Say(name);
        throw KvCExpFileNotFound();
    }
    DecodedImage image;
    if (!DecodePpm(file, name, image))
        return false;
    // The PPM reader has never set `channels`; callers know PPM is RGB.
    data = std::move(image.pixels);
    width = image.width;
    height = image.height;
    return true;
    KV_GUARD_END;
}

bool KvCImageLoader::LoadPNG(std::string strFileName)
{
    KV_GUARD_BEGIN("bool KvCImageLoader::LoadPNG(std::string strFileName)");
    Clear();
    const std::string name = strFileName + ".png";
    ImageFile file(name);
    if (!file.IsOpen()) {
        Say("KvCImageLoader::LoadPNG ==>File Not Found : ", name);
        throw KvCExpFileNotFound();
    }
    DecodedImage image;
    if (!DecodePng(file, name, image))
        return false;
    data = std::move(image.pixels);
    width = image.width;
    height = image.height;
    channels = image.channels;
    // PNG is the only reader whose format follows the decoded channel count: four gives GL_RGBA,
    // any other count GL_RGB.
    format = channels == 4 ? GL_RGBA : GL_RGB;
    type = TEXTURE_PNG;
    return true;
    KV_GUARD_END;
}
