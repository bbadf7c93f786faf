// Animated GIF files for the renderer, through giflib: one palette of up to
// 256 colours chosen for each picture (giflib's median-cut quantiser), a
// delay per frame in hundredths of a second, endless looping, and optional
// transparency where an RGBA frame covers nothing.
#pragma once

#include <string>

#include "pngwriter.h"

typedef struct GifFileType GifFileType;

namespace Korvane {

// The shortest delay a GIF viewer keeps as written, in hundredths of a
// second; browsers show shorter ones as a tenth of a second.
inline constexpr int GifMinDelay = 2;

class GifAnimation {
public:
    // Frames of width x height; `transparent` frames are RGBA and their
    // pixels of alpha 0 become the GIF's transparent colour.
    GifAnimation(int width, int height, bool transparent);
    ~GifAnimation();
    GifAnimation(const GifAnimation &) = delete;
    GifAnimation &operator=(const GifAnimation &) = delete;

    // Appends one frame (RGB, or straight RGBA when transparent; top row
    // first) shown for `delay` hundredths of a second. False with the reason
    // in *error.
    bool AddFrame(const RgbImage &frame, int delay, std::string *error = nullptr);
    // Ends the file and writes it as WritePng writes a picture: the target
    // is replaced only once the whole file is written.
    bool Save(const std::string &path, std::string *error = nullptr);

private:
    bool Start(std::string *error);

    int m_width;
    int m_height;
    bool m_transparent;
    std::string m_bytes;
    GifFileType *m_gif = nullptr;
    bool m_failed = false;
};

// The delay of frame `index` (from 0) when a frame is shown every `every`
// ticks at `fps` ticks a second, in hundredths of a second: rounded so that
// the frames' start times never drift from the effect's own clock.
int GifFrameDelay(int index, long long every, int fps);

}  // namespace Korvane
