// Animated GIF through giflib's encoder (EGif*) into memory, then saved as
// the PNG pictures are: to a temporary file renamed over the target.
#include "gifwriter.h"

#include <gif_lib.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tools/kvsavefile.h"

namespace Korvane {

namespace {

// Stores the message when there is a place for it and answers false, so each failure is a single
// return.
bool Fail(std::string *error, const std::string &message)
{
    if (error)
        *error = message;
    return false;
}

// giflib's output callback: it appends the encoded bytes to the string passed to EGifOpen as user
// data and reports every byte as written, so the whole file is built in memory.
int AppendBytes(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<std::string *>(gif->UserData)->append(reinterpret_cast<const char *>(data),
                                                      static_cast<std::size_t>(length));
    return length;
}

// When giflib has no text for the code, a fixed message is used instead.
std::string GifError(int code)
{
    const char *text = GifErrorString(code);
    return text ? text : "giflib failed";
}

// The palette index kept free for transparency.
constexpr int TransparentIndex = 255;

}  // namespace

// Each frame lasts the difference between two rounded start times, so rounding errors never add
// up: with every 1 and fps 30 the starts are 0, 3, 7 and 10, and the delays 3, 4 and 3, exactly 10
// hundredths per three frames.
int GifFrameDelay(int index, long long every, int fps)
{
    // Start of frame i in hundredths: round(100 * i * every / fps).
    auto start = [every, fps](long long i) {
        return static_cast<long long>(std::llround(100.0 * static_cast<double>(i) *
                                                   static_cast<double>(every) / fps));
    };
    return static_cast<int>(start(index + 1) - start(index));
}

GifAnimation::GifAnimation(int width, int height, bool transparent)
    : m_width(width), m_height(height), m_transparent(transparent)
{
}

// Closes an encoder that Save never closed, such as after a failed frame; its error code is
// dropped.
GifAnimation::~GifAnimation()
{
    if (m_gif) {
        int code = 0;
        EGifCloseFile(m_gif, &code);
    }
}

bool GifAnimation::Start(std::string *error)
{
    int code = 0;
    // The encoder writes into m_bytes through AppendBytes; nothing reaches the disk until Save.
    m_gif = EGifOpen(&m_bytes, AppendBytes, &code);
    if (!m_gif)
        return Fail(error, "cannot start a GIF: " + GifError(code));
    // Delays, transparency and looping are GIF89a.
    EGifSetGifVersion(m_gif, true);
    // A screen of the animation's size with 8 bits of colour resolution, background 0 and no
    // global palette: each frame brings its own.
    if (EGifPutScreenDesc(m_gif, m_width, m_height, 8, 0, nullptr) == GIF_ERROR)
        return Fail(error, "cannot start a GIF: " + GifError(m_gif->Error));
    // Loop for ever: the application extension browsers and viewers read.
    const unsigned char loop[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(m_gif, 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(m_gif, 3, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(m_gif) == GIF_ERROR)
        return Fail(error, "cannot start a GIF: " + GifError(m_gif->Error));
    return true;
}

bool GifAnimation::AddFrame(const RgbImage &frame, int delay, std::string *error)
{
    const int channels = m_transparent ? 4 : 3;
    // A failed write leaves the encoder partway through a frame, so nothing more is accepted.
    if (m_failed)
        return Fail(error, "the GIF failed earlier");
    if (frame.width != m_width || frame.height != m_height || frame.channels != channels ||
        frame.rgb.size() != static_cast<std::size_t>(m_width) * m_height * channels)
        return Fail(error, "a frame of the GIF is not the size of the others");
    // Set before the first step that can fail, so any return below marks the whole animation
    // failed for later frames and for Save; a wrongly sized frame, refused above, leaves it
    // usable.
    m_failed = true;  // until this frame is in
    if (!m_gif && !Start(error))
        return false;

    // The quantiser takes separate channels. Transparent frames are shown as
    // the preview would over black: straight colour times alpha.
    const std::size_t pixels = static_cast<std::size_t>(m_width) * m_height;
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), indices(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const unsigned char *p = &frame.rgb[i * channels];
        if (m_transparent) {
            // Colour times alpha, rounded: red 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
            red[i] = static_cast<GifByteType>((p[0] * p[3] + 127) / 255);
            green[i] = static_cast<GifByteType>((p[1] * p[3] + 127) / 255);
            blue[i] = static_cast<GifByteType>((p[2] * p[3] + 127) / 255);
        } else {
            red[i] = p[0];
            green[i] = p[1];
            blue[i] = p[2];
        }
    }
    GifColorType colours[256];
    std::memset(colours, 0, sizeof colours);
    // With transparency the quantiser gets at most 255 colours, indices 0 to 254, so index 255
    // stays free for fully transparent pixels; the memset leaves unused palette entries black.
    int colourCount = m_transparent ? TransparentIndex : 256;
    if (GifQuantizeBuffer(static_cast<unsigned>(m_width), static_cast<unsigned>(m_height),
                          &colourCount, red.data(), green.data(), blue.data(), indices.data(),
                          colours) == GIF_ERROR)
        return Fail(error, "cannot choose the palette of a GIF frame");
    if (m_transparent) {
        for (std::size_t i = 0; i < pixels; ++i)
            if (frame.rgb[i * 4 + 3] == 0)
                indices[i] = TransparentIndex;
    }

    GraphicsControlBlock control;
    // Transparent frames clear to the background before the next frame is drawn, so its
    // transparent pixels do not show the frame before; opaque frames cover the whole screen
    // anyway.
    control.DisposalMode = m_transparent ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = m_transparent ? TransparentIndex : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    // A palette of all 256 entries, whatever count the quantiser chose.
    ColorMapObject *map = GifMakeMapObject(256, colours);
    if (!map)
        return Fail(error, "out of memory");
    const bool ok =
        EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
            GIF_ERROR &&
        EGifPutImageDesc(m_gif, 0, 0, m_width, m_height, false, map) != GIF_ERROR;
    GifFreeMapObject(map);
    if (!ok)
        return Fail(error, "cannot write a GIF frame: " + GifError(m_gif->Error));
    for (int y = 0; y < m_height; ++y) {
        if (EGifPutLine(m_gif, indices.data() + static_cast<std::size_t>(y) * m_width, m_width) ==
            GIF_ERROR)
            return Fail(error, "cannot write a GIF frame: " + GifError(m_gif->Error));
    }
    m_failed = false;
    return true;
}

bool GifAnimation::Save(const std::string &path, std::string *error)
{
    if (path.empty())
        return Fail(error, "no file name given");
    // With no frame added, Start never ran and m_gif is null.
    if (m_failed || !m_gif)
        return Fail(error, "cannot write " + path + ": the GIF has no frames");
    int code = 0;
    const int result = EGifCloseFile(m_gif, &code);
    // Cleared at once, whether closing succeeded or not, so the destructor does not close the
    // encoder a second time.
    m_gif = nullptr;
    if (result == GIF_ERROR) {
        m_failed = true;
        return Fail(error, "cannot encode " + path + ": " + GifError(code));
    }
    return SaveFileReplacing(path, m_bytes, error);
}

}  // namespace Korvane
