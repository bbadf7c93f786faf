// The command line of pyrelab-render: what to render, how big, where the
// camera stands and where the picture goes. Parsing is a plain function of
// the arguments so that it can be tested without starting the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Korvane {

// Exit codes of pyrelab-render.
enum RenderExitCode : int {
    RenderExitOk = 0,
    RenderExitFailure = 1,  // missing or unreadable effect, no OpenGL, picture not written
    RenderExitUsage = 2,    // the command line itself is wrong
};

// Limits that keep a mistyped number from asking for gigabytes.
inline constexpr int RenderMaxSide = 4096;          // one frame, each side
inline constexpr int RenderMaxSheetSide = 8192;     // the whole sheet, each side
inline constexpr int RenderMaxSheetCells = 64;      // columns or rows
inline constexpr std::int64_t RenderMaxTicks = 10'000'000;  // all frames of one run
inline constexpr std::uint64_t RenderMaxMemory = 1ull << 40;  // --max-memory, 1 TiB
inline constexpr int RenderMaxGifFrames = 10000;    // --frames
inline constexpr int RenderMaxFps = 1000;           // --fps
// --every auto plays a one-shot unseen to find its end: this many ticks at
// most, and no further once they have held this many particles in all
// (some seconds of work), so a heavy effect from a file cannot hang it.
inline constexpr std::int64_t RenderAutoSheetMostTicks = 100000;
inline constexpr std::uint64_t RenderAutoSheetMostWork = 200000000;

struct RenderOptions {
    std::string effectPath;      // empty: the editor's start values
    std::optional<std::string> emitter;  // --emitter NAME: that emitter alone; none: every emitter
    std::int64_t ticks = 60;     // frames drawn before the (first) picture
    int width = 256;
    int height = 256;
    std::string outPath;
    int sheetColumns = 0;        // 0: one picture, no sheet
    int sheetRows = 0;
    std::int64_t every = 1;      // ticks between the frames of a sheet
    bool everyAuto = false;      // --every auto: the sheet spans the effect's life (RunRender works every out)
    std::optional<std::uint32_t> seed;  // none: seeded from the clock, as the editor is
    float distance = -10.0f;     // CGlView's camera, as the editor starts it
    float rotX = 45.0f;
    float rotY = 45.0f;
    bool grid = false;
    bool floor = true;           // --no-floor: false
    bool transparent = false;    // --background transparent: an RGBA picture
    std::uint8_t background[3] = {0, 0, 0};  // --background COLOUR, as the preview clears
    bool bench = false;
    std::string dataDir;         // folder holding Textures/; empty: looked for
    std::optional<std::uint64_t> maxMemory;  // bytes an effect may ask for; none: the tools' default
    bool help = false;
    bool version = false;

    // Regression check: the picture compared with a golden one.
    std::string comparePath;     // --compare GOLDEN.png; empty: no check
    int tolerance = 0;           // largest channel difference allowed per pixel
    std::string diffPath;        // --diff OUT.png: where a failed check shows its pixels

    // A texture file taken as it is, not looked for by name (the editor's
    // export: the picture its preview shows). No option sets it.
    std::string textureFile;
    // The same for each emitter of an effect, in emitter order; an empty
    // or missing entry leaves that emitter to textureFile, else to its name.
    // No option sets it.
    std::vector<std::string> emitterTextureFiles;

    // Animated GIF (--out NAME.gif).
    int gifFrames = 60;          // --frames
    int fps = 30;                // --fps: ticks a second the GIF plays at

    bool IsSheet() const { return sheetColumns > 0; }
    // Whether --out names a .gif: an animation rather than one picture.
    bool IsGif() const;
    // Frames in the output: 1, columns x rows, or the GIF's frames.
    int FrameCount() const { return IsSheet() ? sheetColumns * sheetRows : IsGif() ? gifFrames : 1; }
    // DrawScene calls the whole run makes.
    std::int64_t TotalTicks() const { return ticks + (FrameCount() - 1) * every; }
};

struct RenderParseResult {
    RenderOptions options;
    std::string error;  // empty when the command line is good
    bool Ok() const { return error.empty(); }
};

// Reads the arguments after the program name. --help wins over everything
// else, then --version; otherwise any unknown option, bad number or missing
// value is an error.
RenderParseResult ParseRenderOptions(const std::vector<std::string> &args);

// Reads a colour as #rrggbb or r,g,b (each 0 to 255). False when it is neither.
bool ParseRenderColour(const std::string &text, std::uint8_t rgb[3]);

// The page printed by --help, from which the manual page is made.
std::string RenderHelpText();

}  // namespace Korvane
