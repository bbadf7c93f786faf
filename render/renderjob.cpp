// pyrelab-render's work: the effect, the texture, the headless context, the
// frames, and then the PNG or the benchmark figures.
#include "renderjob.h"

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <new>
#include <sstream>
#include <vector>

#include "cglview.h"
#include "gifwriter.h"
#include "headlessgl.h"
#include "imagecompare.h"
#include "kvexception.h"
#include "object/kvceffect.h"
#include "object/kvcrandom.h"
#include "object/kvparticulebudget.h"
#include "object/kvparticulefile.h"
#include "pngwriter.h"
#include "parameterfacts.h"
#include "texturefile.h"
#include "tools/kvcimageloader.h"
#include "tools/kvdatafolder.h"
#include "tools/kvmessages.h"
#include "tools/kvsafetext.h"

namespace Korvane {

namespace {

constexpr const char *Program = "pyrelab-render: ";

// The texture one emitter's sprites want.
struct EmitterTexture {
    std::string name;
    bool wanted = false;
};

// Gives the view the effect's emitters and says which texture each wants
// (`textures`, one per emitter). With --emitter, that emitter alone. False
// with `error` when the effect cannot be had.
bool LoadEffect(const RenderOptions &options, const KvCEffect *effect, CGlView &view,
                std::vector<EmitterTexture> &textures, std::string &error)
{
    KvCEffect loaded;
    textures.clear();
    if (effect) {
        loaded = *effect;
        loaded.Restart();
        for (const KvEffectEmitter &emitter : loaded.GetEmitters())
            textures.push_back({emitter.System.GetTextureName(), emitter.System.GetParticuleType() == 3});
    } else if (options.effectPath.empty()) {
        ApplyEditorStartValues(loaded.GetSystem(0));
        // What the editor's preview starts with.
        textures.push_back({CGlView::StartTextureName, true});
    } else {
        struct stat info;
        if (::stat(options.effectPath.c_str(), &info) != 0) {
            error = "cannot open the effect file " + Korvane::SafeText(options.effectPath) + ": " +
                    std::strerror(errno);
            return false;
        }
        // Parsed whole before anything is given to the view: a damaged file
        // changes nothing and says which value it lacks, in which emitter.
        std::vector<KvEffectEmitterValues> values;
        if (!ReadParticuleEffectFile(options.effectPath, loaded, &error, &values))
            return false;
        // As the engine's own reader: only sprites (type 3) take the file's texture.
        for (const KvEffectEmitterValues &emitter : values)
            textures.push_back({emitter.Values.Type == 3 ? emitter.Values.Texture : std::string(),
                                emitter.Values.Type == 3});
    }
    // A file draws whole; the editor's effect as its preview shows it, its
    // hidden emitters ticking unseen.
    if (!effect) {
        for (std::size_t i = 0; i < loaded.GetEmitterCount(); ++i)
            loaded.GetEmitter(i).Visible = true;
    }
    if (options.emitter) {
        std::size_t index = loaded.FindEmitter(*options.emitter);
        for (std::size_t i = 0; i < loaded.GetEmitterCount() && index == loaded.GetEmitterCount(); ++i) {
            if (loaded.GetEmitter(i).Name.empty() && loaded.GetEmitterLabel(i) == *options.emitter)
                index = i;
        }
        if (index == loaded.GetEmitterCount()) {
            error = "the effect has no emitter \"" + SafeText(*options.emitter) + "\"; its emitters:";
            for (std::size_t i = 0; i < loaded.GetEmitterCount(); ++i)
                error += (i == 0 ? " \"" : ", \"") + SafeText(loaded.GetEmitterLabel(i)) + "\"";
            return false;
        }
        loaded.KeepOnly(index);
        const EmitterTexture kept = textures[index];
        textures.assign(1, kept);
    }
    view.SetEmitters(loaded.GetEmitters());
    return true;
}

// Uploads the effect's texture, found by the engine's rule in `folders`;
// without one the sprites are drawn untextured.
void LoadEffectTexture(CGlView &view, const std::vector<std::string> &folders,
                       const std::string &name, std::ostream &err)
{
    view.System().SetTextureName(name);
    const std::string path = FindTextureFile(name, folders);
    bool loaded = false;
    if (!path.empty()) {
        // The loader's messages would land on standard output, the
        // benchmark's channel; the view's reason replaces them below.
        std::ostringstream dropped;
        KvScopedMessageStream quiet(dropped);
        loaded = view.LoadTexture(path);
    }
    if (loaded)
        return;
    // Not the texture the editor may have found in its own place: none at all.
    view.System().TextureId = 0;
    err << Program << "warning: ";
    if (name.empty()) {
        err << "the effect names no texture";
    } else if (!IsPlainTextureName(name)) {
        err << "the texture name \"" << SafeText(name) << "\" is not a plain name";
    } else if (!path.empty()) {
        // The view's reason names the file and what is wrong with it.
        err << view.LastError();
    } else if (folders.back().empty()) {
        err << "no data folder with Textures/ found (give --data DIR)";
    } else {
        const std::string cut = SafeText(name.substr(0, name.find('.')));
        err << "cannot read the texture " << SafeText(name) << ": no ";
        const std::size_t count = std::size(TextureFileExtensions);
        for (std::size_t i = 0; i < count; ++i)
            err << (i == 0 ? "" : i + 1 == count ? " or " : ", ") << cut << TextureFileExtensions[i];
        err << " in";
        for (const std::string &folder : folders) {
            if (!folder.empty())
                err << " " << SafeText(folder);
        }
    }
    err << "; the sprites are drawn untextured\n";
}

// The current frame as RGB, bottom row first.
void ReadFrame(int width, int height, std::vector<unsigned char> &pixels)
{
    pixels.resize(static_cast<std::size_t>(width) * height * 3);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPopClientAttrib();
}

// A frame drawn over black and the same frame over white made into straight
// RGBA (--background transparent): what the effect lets through of white is
// 1 - coverage; alpha is the larger of the coverage and the brightest
// channel over black, so that additive light, which covers nothing, still
// shows; the colour is the colour over black divided by alpha. Over black,
// normal blending gives back the frame over black exactly (to rounding).
void Unblend(const std::vector<unsigned char> &black, const std::vector<unsigned char> &white,
             std::vector<unsigned char> &rgba)
{
    const std::size_t pixels = black.size() / 3;
    rgba.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const unsigned char *b = &black[i * 3];
        const unsigned char *w = &white[i * 3];
        int alpha = 0;
        for (int k = 0; k < 3; ++k) {
            const int through = std::max(0, static_cast<int>(w[k]) - b[k]);
            alpha = std::max({alpha, 255 - through, static_cast<int>(b[k])});
        }
        unsigned char *out = &rgba[i * 4];
        for (int k = 0; k < 3; ++k)
            out[k] = alpha == 0 ? 0
                                : static_cast<unsigned char>(std::min(255, (b[k] * 255 + alpha / 2) / alpha));
        out[3] = static_cast<unsigned char>(alpha);
    }
}

// A frame (bottom row first, `channels` a pixel) copied into `sheet` at cell
// (column, row), top row first.
void CopyFrame(int width, int height, const std::vector<unsigned char> &scratch, RgbImage &sheet,
               int column, int row)
{
    const int channels = sheet.channels;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    const std::size_t sheetRowBytes = static_cast<std::size_t>(sheet.width) * channels;
    for (int y = 0; y < height; ++y) {
        // glReadPixels gives the bottom row first.
        const unsigned char *src = scratch.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        unsigned char *dst = sheet.rgb.data() +
                             (static_cast<std::size_t>(row) * height + y) * sheetRowBytes +
                             static_cast<std::size_t>(column) * rowBytes;
        std::memcpy(dst, src, rowBytes);
    }
}

// The frame just drawn, top row first, as a picture of its own.
void FlipFrame(int width, int height, int channels, const std::vector<unsigned char> &bottomFirst,
               RgbImage &image)
{
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.rgb.resize(bottomFirst.size());
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.rgb.data() + static_cast<std::size_t>(y) * rowBytes,
                    bottomFirst.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes,
                    rowBytes);
}

// --compare: the verdict on `out`, the diff picture when asked and the check
// fails. Returns the exit code.
int Check(const RenderOptions &options, const RgbImage &picture, const RgbImage &golden,
          std::ostream &out, std::ostream &err)
{
    const std::string name = SafeText(options.comparePath);
    if (picture.width != golden.width || picture.height != golden.height) {
        out << "differs from " << name << ": the golden picture is " << golden.width << "x"
            << golden.height << ", the rendering " << picture.width << "x" << picture.height
            << (options.diffPath.empty() ? "" : "; no diff picture written") << '\n';
        return RenderExitFailure;
    }
    const ImageComparison result = CompareImages(picture, golden, options.tolerance);
    if (result.Within()) {
        out << "matches " << name << ": " << result.differing << " of " << result.pixels
            << " pixels differ, by at most " << result.largest << " (tolerance "
            << options.tolerance << ")\n";
        return RenderExitOk;
    }
    out << "differs from " << name << ": " << result.beyondTolerance << " of " << result.pixels
        << " pixels differ by more than " << options.tolerance << ", by at most "
        << result.largest;
    if (options.diffPath.empty()) {
        out << '\n';
        return RenderExitFailure;
    }
    std::string error;
    if (!WritePng(options.diffPath, MakeDiffImage(picture, golden, options.tolerance), &error)) {
        out << '\n';
        err << Program << error << '\n';
        return RenderExitFailure;
    }
    out << "; diff picture " << SafeText(options.diffPath) << '\n';
    return RenderExitFailure;
}

// The frame that shows an effect's last particle: for a one-shot (every
// emitter one), played unseen on a copy with the very numbers the run will
// draw; for an effect that never ends, the end of its emitters' first
// cycles and the longest life after them.
std::int64_t LastLivingFrame(KvCEffect effect, std::int64_t most)
{
    bool oneShot = true;
    std::int64_t end = 1;
    for (std::size_t i = 0; i < effect.GetEmitterCount(); ++i) {
        const KvCSystemeParticule &system = effect.GetSystem(i);
        const KvEffectTiming &timing = system.GetTiming();
        oneShot = oneShot && timing.IsOneShot();
        const std::int64_t longest =
            std::max(1, ParticuleLongestLife(system.GetMinLifeSpan(), system.GetMaxLifeSpan()));
        end = std::max(end, std::int64_t{std::max(0, timing.StartDelay)} +
                                std::int64_t{std::max(0, timing.Duration)} + longest - timing.PrewarmTicks());
    }
    if (!oneShot)
        return std::clamp<std::int64_t>(end, 1, most);
    // Made first, so that a generator nothing has seeded yet is seeded now
    // and the state put back below is the one the run starts from.
    KvCRandom random;
    const std::uint32_t state = KvCRandom::State();
    effect.Start();
    std::int64_t frame = 1;
    std::uint64_t work = 0;
    for (; frame < most && work < RenderAutoSheetMostWork; ++frame) {
        effect.Simulate();
        if (effect.IsFinished())
            break;
        work += effect.GetParticleCount() + 1;
    }
    KvCRandom::Seed(state);
    return frame;
}

// --every auto: the ticks between frames that spread the sheet from its
// first frame to the one that shows the last particle (at or just past it).
std::int64_t AutoEvery(const RenderOptions &options, const KvCEffect &effect)
{
    const std::int64_t cells = options.FrameCount();
    if (cells < 2)
        return 1;
    const std::int64_t most = (RenderMaxTicks - options.ticks) / (cells - 1);
    const std::int64_t last = LastLivingFrame(effect, RenderAutoSheetMostTicks);
    const std::int64_t span = std::max<std::int64_t>(0, last - options.ticks);
    return std::clamp<std::int64_t>((span + cells - 2) / (cells - 1), 1, std::max<std::int64_t>(1, most));
}

int Run(RenderOptions options, std::ostream &out, std::ostream &err,
        const RenderProgress &progress, const KvCEffect *effect)
{
    // The golden picture first: a check that cannot be made is bad use, told
    // before any work is done.
    RgbImage golden;
    if (!options.comparePath.empty()) {
        std::string why;
        if (!ReadPng(options.comparePath, golden, &why, options.transparent ? 4 : 3)) {
            err << Program << "cannot compare: " << SafeText(why) << '\n';
            return RenderExitUsage;
        }
    }
    if (options.maxMemory) {
        SetParticuleMemoryLimit(*options.maxMemory);
        // The texture's own limit is only ever lowered by it.
        SetImageMemoryLimit(std::min(*options.maxMemory, KvImageDefaultMemoryLimit));
    }
    CGlView view;
    std::vector<EmitterTexture> textures;
    std::string error;
    if (!LoadEffect(options, effect, view, textures, error)) {
        err << Program << error << '\n';
        return RenderExitFailure;
    }
    // The data folder by the rule every tool shares: --data, KORVANE_DATA,
    // ../Data, beside the program, the installed data.
    const KvDataFolder data = FindDataFolder(options.dataDir);
    if (!data.error.empty()) {
        err << Program << data.error << '\n';
        return RenderExitFailure;
    }
    const std::string dataDir = data.folder;

    // The context is kept until the process ends, which frees it. Tearing it
    // down would unload Mesa's driver, and what the driver still holds would
    // then show up in leak checks with no trace of where it came from.
    static HeadlessGlContext *s_context = nullptr;
    delete s_context;  // a second run in one process replaces the first context
    s_context = new HeadlessGlContext(options.width, options.height);
    HeadlessGlContext &context = *s_context;
    if (!context.IsValid()) {
        err << Program << "no OpenGL context: " << context.Error() << '\n';
        return RenderExitFailure;
    }
    {
        // InitScene tries the editor's start texture in "../Data/Textures"
        // from where the renderer runs; the effect's own is found below.
        std::ostringstream dropped;
        KvScopedMessageStream quiet(dropped);
        if (view.InitScene() != 1) {
            err << Program << "no OpenGL context: " << view.LastError() << '\n';
            return RenderExitFailure;
        }
    }
    // The view's texture and list go before the view does; the context
    // stays current until the process ends.
    struct SceneRelease {
        CGlView &view;
        ~SceneRelease() { view.ReleaseScene(); }
    } release{view};
    // Each emitter's texture is its own: every emitter in turn is the view's
    // selected one while its texture is loaded.
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const EmitterTexture &texture = textures[i];
        view.SelectEmitter(i);
        if (!texture.wanted)
            continue;
        const std::string &file = i < options.emitterTextureFiles.size() && !options.emitterTextureFiles[i].empty()
                                      ? options.emitterTextureFiles[i]
                                      : options.textureFile;
        if (!file.empty()) {
            std::ostringstream dropped;
            KvScopedMessageStream quiet(dropped);
            view.System().SetTextureName(texture.name);
            if (!view.LoadTexture(file)) {
                view.System().TextureId = 0;
                err << Program << "warning: cannot read the texture " << SafeText(file)
                    << "; the sprites are drawn untextured\n";
            }
        } else {
            // As the editor looks: beside the effect, then in the data folder.
            std::vector<std::string> folders;
            if (!options.effectPath.empty())
                folders.push_back(EffectTextureFolder(options.effectPath));
            folders.push_back(dataDir.empty() ? std::string() : dataDir + "/Textures");
            LoadEffectTexture(view, folders, texture.name, err);
        }
    }
    view.SelectEmitter(0);
    view.ResizeScene(options.width, options.height);
    view.SetDistance(options.distance);
    view.SetRotX(options.rotX);
    view.SetRotY(options.rotY);
    view.m_bShowGrid = options.grid;
    view.m_bShowFloor = options.floor;
    // The scene clears to its own background colour at the start of every
    // frame, so the colour is set there rather than on the GL context.
    auto clearTo = [&view](float r, float g, float b) { view.SetBackground(r, g, b); };
    if (options.transparent)
        clearTo(0.0f, 0.0f, 0.0f);
    else
        clearTo(options.background[0] / 255.0f, options.background[1] / 255.0f,
                options.background[2] / 255.0f);
    // Seeded last, right before the first particle is drawn from the generator.
    if (options.seed)
        KvCRandom::Seed(*options.seed);
    if (options.everyAuto)
        options.every = AutoEvery(options, view.m_Effect);

    const std::int64_t total = options.TotalTicks();
    if (options.bench) {
        double particles = 0.0;
        const auto start = std::chrono::steady_clock::now();
        for (std::int64_t t = 0; t < total; ++t) {
            particles += static_cast<double>(view.m_Effect.GetParticleCount());
            view.DrawScene();
            // What a buffer swap would wait for: the frame really drawn.
            glFinish();
            if (progress && !progress(t + 1, total))
                return RenderExitCancelled;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double ticks = static_cast<double>(total);
        std::ostringstream report;
        report << std::fixed;
        report << "effect:           "
               << (options.effectPath.empty() ? "editor start values" : SafeText(options.effectPath))
               << '\n';
        report << "frame:            " << options.width << "x" << options.height << ", "
               << total << " ticks" << (options.grid ? ", grid" : "") << '\n';
        report << "ticks per second: " << std::setprecision(1) << ticks / seconds << '\n';
        report << "ms per frame:     " << std::setprecision(3) << seconds * 1e3 / ticks << '\n';
        report << "live particles:   " << std::setprecision(1) << particles / ticks
               << " on average\n";
        if (particles > 0.0)
            report << "ns per particle:  " << std::setprecision(0) << seconds * 1e9 / particles
                   << '\n';
        else
            report << "ns per particle:  - (no particle was drawn)\n";
        out << report.str() << std::flush;
        return RenderExitOk;
    }

    // A sheet (or the one picture) is filled cell by cell; a GIF takes its
    // frames one after another.
    const bool gif = options.IsGif();
    RgbImage sheet;
    const int columns = options.IsSheet() ? options.sheetColumns : 1;
    const int rows = options.IsSheet() ? options.sheetRows : 1;
    const int channels = options.transparent ? 4 : 3;
    if (!gif) {
        sheet.width = columns * options.width;
        sheet.height = rows * options.height;
        sheet.channels = channels;
        sheet.rgb.assign(static_cast<std::size_t>(sheet.width) * sheet.height * sheet.channels, 0);
    }
    GifAnimation animation(options.width, options.height, options.transparent);
    RgbImage gifFrame;
    std::vector<unsigned char> scratch;
    std::vector<unsigned char> overWhite;
    std::vector<unsigned char> rgba;
    int frame = 0;
    auto take = [&](const std::vector<unsigned char> &bottomFirst) {
        if (gif) {
            FlipFrame(options.width, options.height, channels, bottomFirst, gifFrame);
            if (!animation.AddFrame(gifFrame, GifFrameDelay(frame, options.every, options.fps),
                                    &error))
                return false;
        } else {
            CopyFrame(options.width, options.height, bottomFirst, sheet, frame % columns,
                      frame / columns);
        }
        ++frame;
        return true;
    };
    for (std::int64_t t = 1; t <= total; ++t) {
        if (progress && !progress(t - 1, total))
            return RenderExitCancelled;
        const bool taken = t >= options.ticks && (t - options.ticks) % options.every == 0;
        if (!taken) {
            view.DrawScene();
            continue;
        }
        if (!options.transparent) {
            view.DrawScene();
            ReadFrame(options.width, options.height, scratch);
        } else {
            // The same frame over white: a paused copy of the effect draws its
            // particles where they are without ageing, emitting or drawing a
            // random number; the effect itself then draws the frame over black
            // and goes on as it would have.
            KvCEffect still = view.m_Effect;
            still.Pause();
            std::swap(view.m_Effect, still);
            clearTo(1.0f, 1.0f, 1.0f);
            view.DrawScene();
            ReadFrame(options.width, options.height, overWhite);
            std::swap(view.m_Effect, still);
            clearTo(0.0f, 0.0f, 0.0f);
            view.DrawScene();
            ReadFrame(options.width, options.height, scratch);
            Unblend(scratch, overWhite, rgba);
        }
        if (!take(options.transparent ? rgba : scratch)) {
            err << Program << SafeText(options.outPath) << ": " << error << '\n';
            return RenderExitFailure;
        }
    }
    if (progress && !progress(total, total))
        return RenderExitCancelled;
    if (gif) {
        if (!animation.Save(options.outPath, &error)) {
            err << Program << error << '\n';
            return RenderExitFailure;
        }
        return RenderExitOk;
    }
    // Compressed once; a sheet, many frames big, at zlib's fastest level.
    if (!options.outPath.empty() &&
        !WritePng(options.outPath, sheet, &error,
                  options.IsSheet() ? PngLevelFast : PngLevelDefault)) {
        err << Program << error << '\n';
        return RenderExitFailure;
    }
    if (!options.comparePath.empty())
        return Check(options, sheet, golden, out, err);
    return RenderExitOk;
}

}  // namespace

int RunRender(const RenderOptions &options, std::ostream &out, std::ostream &err,
              const RenderProgress &progress, const KvCSystemeParticule *effect)
{
    if (!effect)
        return RunRender(options, out, err, progress, static_cast<const KvCEffect *>(nullptr));
    KvCEffect whole;
    whole.GetSystem(0) = *effect;
    return RunRender(options, out, err, progress, &whole);
}

int RunRender(const RenderOptions &options, std::ostream &out, std::ostream &err,
              const RenderProgress &progress, const KvCEffect *effect)
{
    try {
        return Run(options, out, err, progress, effect);
    } catch (const std::bad_alloc &) {
        err << Program << "out of memory\n";
    } catch (const KvCException &) {
        // The engine has written its call-stack report on standard output.
        err << Program << "the particle engine failed while drawing the effect\n";
    }
    return RenderExitFailure;
}

}  // namespace Korvane
