// korvane-particles: a particle effect made with Pyrelab, running in a game's
// own GLUT window. The engine reads the .part file, every emitter of it (a
// campfire is flames, smoke, sparks and embers), the game uploads each
// emitter's texture and calls the effect's Draw once a frame: one tick of
// every emitter.
//
//   korvane-particles EFFECT.part [--frames N]
//
// Escape or closing the window quits. With --frames the program ends by
// itself after N frames and prints what it drew (the tests run it so).
#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "kvexception.h"
#include "kvversion.h"
#include "object/kvceffect.h"
#include "object/kvparticulefile.h"
#include "tools/kvcimageloader.h"

namespace {

KvCEffect g_effect;
std::string g_effectPath;
long g_framesWanted = 0;  // 0: until Escape
long g_frames = 0;

// Effects name their texture ("flame.png" or "flame"); the picture lies in the
// Textures folder beside the effect's own folder, as Pyrelab's samples do:
// Data/ParticuleSystem/fire.part uses Data/Textures/flame.png, in the first of
// the image loader's kinds that is there.
GLuint LoadEffectTexture(const std::string &name)
{
    const std::string base = name.substr(0, name.find('.'));
    if (base.empty() || base.find('/') != std::string::npos)
        return 0;
    const std::filesystem::path folder =
        std::filesystem::absolute(g_effectPath).lexically_normal().parent_path().parent_path() /
        "Textures";
    // Each reader of the engine's image loader by the file's kind; all but
    // the bitmap reader add the extension themselves.
    KvCImageLoader image;
    bool loaded = false;
    bool pcx = false;  // PCX images come scaled to powers of two, as RGBA
    for (const char *extension : {".bmp", ".pcx", ".tga", ".ppm", ".png"}) {
        const std::filesystem::path stem = folder / base;
        const std::string file = stem.string() + extension;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
            continue;
        try {
            const std::string kind = extension;
            pcx = kind == ".pcx";
            loaded = kind == ".bmp"   ? image.LoadBMP(file.c_str())
                     : pcx            ? image.LoadPCX(stem.string())
                     : kind == ".tga" ? image.LoadTGA(stem.string())
                     : kind == ".ppm" ? image.LoadPPM(stem.string())
                                      : image.LoadPNG(stem.string());
        } catch (const KvCException &) {
            loaded = false;  // a damaged picture
        }
        break;
    }
    if (!loaded || !image.data)
        return 0;
    const GLint width = pcx ? image.scaledWidth : image.width;
    const GLint height = pcx ? image.scaledHeight : image.height;
    const GLenum format = pcx || image.channels == 4 ? GL_RGBA : GL_RGB;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, format == GL_RGBA ? 4 : 3, width, height, format,
                      GL_UNSIGNED_BYTE, image.data.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return id;
}

void Reshape(int width, int height)
{
    glViewport(0, 0, width, height > 0 ? height : 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / (height > 0 ? height : 1), 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
}

// The bright pixels of the frame just drawn, before it is shown.
long LitPixels()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::string pixels(static_cast<std::size_t>(viewport[2]) * viewport[3] * 3, '\0');
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    long lit = 0;
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3)
        lit += static_cast<unsigned char>(pixels[i]) + static_cast<unsigned char>(pixels[i + 1]) +
                   static_cast<unsigned char>(pixels[i + 2]) >
               96;
    return lit;
}

void Display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, -1.0f, -10.0f);
    glRotatef(20.0f, 1.0f, 0.0f, 0.0f);
    g_effect.Draw();  // one tick of every emitter: draw, age, emit
    ++g_frames;
    if (g_framesWanted > 0 && g_frames >= g_framesWanted) {
        std::printf("%ld frames, %zu particles live, %ld lit pixels\n", g_frames,
                    g_effect.GetParticleCount(), LitPixels());
        glutLeaveMainLoop();
        return;
    }
    glutSwapBuffers();
}

void Tick(int)
{
    glutPostRedisplay();
    glutTimerFunc(16, Tick, 0);  // about 60 frames a second
}

void Keyboard(unsigned char key, int, int)
{
    if (key == 27)  // Escape
        glutLeaveMainLoop();
}

}  // namespace

int main(int argc, char *argv[])
{
    glutInit(&argc, argv);  // takes GLUT's own options (-display, ...) out of argv
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            g_framesWanted = std::atol(argv[++i]);
        else if (argv[i][0] != '-' && g_effectPath.empty())
            g_effectPath = argv[i];
        else
            usage = true;
    }
    if (usage || g_effectPath.empty()) {
        std::fprintf(stderr, "usage: korvane-particles EFFECT.part [--frames N]\n");
        return 2;
    }

    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    glutCreateWindow(("Korvane " KORVANE_VERSION " - " + g_effectPath).c_str());
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);

    // Read and check the whole file before anything changes; a damaged or
    // greedy file is refused with a reason.
    std::string error;
    std::vector<KvEffectEmitterValues> values;
    if (!ReadParticuleEffectFile(g_effectPath, g_effect, &error, &values)) {
        std::fprintf(stderr, "korvane-particles: %s\n", error.c_str());
        return 1;
    }
    // Each textured emitter gets its own picture; emitters sharing one share it.
    std::map<std::string, GLuint> textures;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const KvParticuleFileValues &emitter = values[i].Values;
        if (emitter.Type != 3)
            continue;
        auto found = textures.find(emitter.Texture);
        if (found == textures.end())
            found = textures.emplace(emitter.Texture, LoadEffectTexture(emitter.Texture)).first;
        if (found->second == 0)
            std::fprintf(stderr, "korvane-particles: no picture for the texture \"%s\"\n",
                         emitter.Texture.c_str());
        g_effect.GetSystem(i).TextureId = static_cast<int>(found->second);
    }

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glutReshapeFunc(Reshape);
    glutDisplayFunc(Display);
    glutKeyboardFunc(Keyboard);
    glutTimerFunc(16, Tick, 0);
    glutMainLoop();
    return 0;
}
