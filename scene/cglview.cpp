#include "cglview.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>
#include <iostream>
#include <sstream>

#include "kvexception.h"
#include "math/kvgldraw.h"
#include "object/kvctexture.h"
#include "object/kvtextureoutline.h"
#include "texturefile.h"
#include "tools/kvcimageloader.h"
#include "tools/kvmessages.h"
#include "tools/kvsafetext.h"

CGlView::CGlView()
    : m_Effect(), m_nTexture(0), m_bShowGrid(false), m_fDistance(StartDistance), m_fRotX(StartRotX),
      m_fRotY(StartRotY)
{
}

namespace {

// The projection: vertical field of view in degrees and the far plane.
constexpr double FieldOfView = 45.0;
constexpr double FarPlane = 100.0;

bool IsPlainFile(const std::string &path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

CGlPixelFormat CGlView::SetupPixelFormat() { return CGlPixelFormat(); }

std::string CGlView::StartTextureFile(const std::string &folder)
{
    if (folder.empty())
        return {};
    const std::string file = FindTextureFile(StartTextureName, {folder});
    return file.empty() ? folder + "/" + StartTextureName + ".bmp" : file;
}

void CGlView::SetupGlState()
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
}

int CGlView::InitScene()
{
    // Without a current context GL calls do nothing and glGetString answers null.
    if (glGetString(GL_VERSION) == nullptr) {
        m_strError = "no OpenGL context is current";
        return -1;
    }
    m_strError.clear();
    SetupGlState();
    BuildGridDisplayList();
    m_bGridBuilt = true;
    if (!m_strTextureFolder.empty())
        LoadTexture(StartTextureFile(m_strTextureFolder));
    else
        System().TextureId = static_cast<int>(m_nTexture);
    System().SetTextureName(StartTextureName);
    return 1;
}

void CGlView::ReleaseScene()
{
    ReleaseTextures();
    m_OverlayFont.Release();
    // The list's name is fixed; only the view that compiled it deletes it.
    if (m_bGridBuilt) {
        glDeleteLists(static_cast<GLuint>(GridDisplayList), 1);
        m_bGridBuilt = false;
    }
    // Nothing may draw with a freed name, were the systems drawn again.
    for (std::size_t i = 0; i < m_Effect.GetEmitterCount(); ++i)
        m_Effect.GetSystem(i).TextureId = 0;
}

void CGlView::ResizeScene(int width, int height)
{
    if (height == 0)
        height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    m_fAspect = static_cast<float>(static_cast<double>(width) / static_cast<double>(height));
    gluPerspective(FieldOfView, static_cast<double>(width) / static_cast<double>(height),
                   static_cast<double>(0.1f), FarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void CGlView::BeginFrame()
{
    glClearColor(m_fBackground[0], m_fBackground[1], m_fBackground[2], 0.5f);
    // Nothing draws with the stencil, but clearing it with the depth lets a
    // driver fill the packed depth-and-stencil words whole instead of
    // keeping each word's stencil byte: a fifth of a light frame in
    // Mesa's software renderer.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, m_fDistance);
    glRotatef(m_fRotX, 1.0f, 0.0f, 0.0f);
    glRotatef(m_fRotY, 0.0f, 1.0f, 0.0f);
    if (!(m_Target == KvCVec3D(0.0f, 0.0f, 0.0f)))
        glTranslatef(-m_Target.x, -m_Target.y, -m_Target.z);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
}

int CGlView::DrawScene()
{
    BeginFrame();
    if (m_bShowGrid) {
        glCallList(GridDisplayList);
        // The grid's list switches lighting on at its end, for the lit
        // scenes of the engine; the floor and the particles are unlit.
        glDisable(GL_LIGHTING);
    }
    if (m_bShowFloor) {
        // The floor winds counter-clockwise seen from above: culled from below.
        glColor3f(0.2f, 0.2f, 0.2f);
        glBegin(GL_QUADS);
        glVertex3f(-10.0f, -0.5f, 10.0f);
        glVertex3f(10.0f, -0.5f, 10.0f);
        glVertex3f(10.0f, -0.5f, -10.0f);
        glVertex3f(-10.0f, -0.5f, -10.0f);
        glEnd();
    }
    DrawParticles();
    if (m_bShowEmitter)
        DrawEmitter();
    if (m_bShowOverlay)
        DrawOverlay();
    return 1;
}

void CGlView::DrawParticles()
{
    KeepTexturesInStep();
    for (std::size_t i = 0; i < m_Effect.GetEmitterCount(); ++i) {
        KvEffectEmitter &emitter = m_Effect.GetEmitter(i);
        // Hidden: in step with the others, ready to be shown.
        if (!emitter.Visible) {
            for (int n = 0; n < m_nTicksPerFrame; ++n)
                emitter.System.Simulate();
            continue;
        }
        if (i == m_nSelected)
            DrawSystem(emitter.System, {m_nTexture, m_nTextureStraight, m_nTexturePremultiplied, {}});
        else
            DrawSystem(emitter.System, m_OtherTextures[i]);
    }
}

void CGlView::DrawSystem(KvCSystemeParticule &system, const CEmitterTexture &texture)
{
    // A picture without alpha drawn by its transparency would cover what is
    // behind with its black: those modes draw the copy whose alpha is its
    // brightness. Additive light keeps the picture as it is.
    const int kept = system.TextureId;
    const int blend = system.GetBlend();
    if (kept != 0 && kept == static_cast<int>(texture.texture)) {
        if (blend == KvCSystemeParticule::BlendAlpha && texture.straight != 0)
            system.TextureId = static_cast<int>(texture.straight);
        else if (blend == KvCSystemeParticule::BlendPremultiplied && texture.premultiplied != 0)
            system.TextureId = static_cast<int>(texture.premultiplied);
    }
    if (m_nTicksPerFrame == 1) {
        system.Draw();
    } else {
        system.Render();
        for (int i = 0; i < m_nTicksPerFrame; ++i)
            system.Simulate();
    }
    system.TextureId = kept;
}

void CGlView::Release(CEmitterTexture &texture)
{
    for (unsigned int *pName : {&texture.texture, &texture.straight, &texture.premultiplied}) {
        if (*pName != 0) {
            KvTextureOutlines::Forget(*pName);
            glDeleteTextures(1, pName);
            *pName = 0;
        }
    }
    texture.path.clear();
}

void CGlView::ReleaseSelectedTextures()
{
    CEmitterTexture selected{m_nTexture, m_nTextureStraight, m_nTexturePremultiplied, {}};
    Release(selected);
    m_nTexture = m_nTextureStraight = m_nTexturePremultiplied = 0;
    m_strTexturePath.clear();
}

void CGlView::ReleaseTextures()
{
    ReleaseSelectedTextures();
    for (CEmitterTexture &texture : m_OtherTextures)
        Release(texture);
}

void CGlView::KeepTexturesInStep()
{
    // Emitters added to m_Effect behind the view's back have no texture of its own.
    m_OtherTextures.resize(m_Effect.GetEmitterCount());
    m_nSelected = std::min(m_nSelected, m_Effect.GetEmitterCount() - 1);
}

std::string CGlView::TexturePathOf(std::size_t index) const
{
    if (index == m_nSelected)
        return m_strTexturePath;
    return index < m_OtherTextures.size() ? m_OtherTextures[index].path : std::string();
}

void CGlView::TakeTextures(std::size_t index)
{
    const CEmitterTexture chosen = std::exchange(m_OtherTextures[index], CEmitterTexture{});
    m_nTexture = chosen.texture;
    m_nTextureStraight = chosen.straight;
    m_nTexturePremultiplied = chosen.premultiplied;
    m_strTexturePath = chosen.path;
    m_nSelected = index;
}

void CGlView::SelectEmitter(std::size_t index)
{
    KeepTexturesInStep();
    if (index >= m_Effect.GetEmitterCount() || index == m_nSelected)
        return;
    m_OtherTextures[m_nSelected] = {m_nTexture, m_nTextureStraight, m_nTexturePremultiplied, m_strTexturePath};
    TakeTextures(index);
}

std::size_t CGlView::InsertEmitter(std::size_t index, KvEffectEmitter emitter)
{
    KeepTexturesInStep();
    // A copy must not draw with a texture it does not own.
    emitter.System.TextureId = 0;
    index = m_Effect.InsertEmitter(index, std::move(emitter));
    m_OtherTextures.insert(m_OtherTextures.begin() + static_cast<std::ptrdiff_t>(index), CEmitterTexture{});
    if (index <= m_nSelected)
        ++m_nSelected;
    return index;
}

bool CGlView::RemoveEmitter(std::size_t index)
{
    KeepTexturesInStep();
    if (m_Effect.GetEmitterCount() <= 1 || index >= m_Effect.GetEmitterCount())
        return false;
    if (index == m_nSelected) {
        ReleaseSelectedTextures();
        // The emitter that takes its place, or the one before it.
        TakeTextures(index + 1 < m_Effect.GetEmitterCount() ? index + 1 : index - 1);
    } else {
        Release(m_OtherTextures[index]);
    }
    m_OtherTextures.erase(m_OtherTextures.begin() + static_cast<std::ptrdiff_t>(index));
    m_Effect.RemoveEmitter(index);
    if (index < m_nSelected)
        --m_nSelected;
    return true;
}

void CGlView::MoveEmitter(std::size_t from, std::size_t to)
{
    KeepTexturesInStep();
    const std::size_t count = m_Effect.GetEmitterCount();
    if (from >= count || to >= count || from == to)
        return;
    CEmitterTexture moved = std::move(m_OtherTextures[from]);
    m_OtherTextures.erase(m_OtherTextures.begin() + static_cast<std::ptrdiff_t>(from));
    m_OtherTextures.insert(m_OtherTextures.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    m_Effect.MoveEmitter(from, to);
    if (m_nSelected == from)
        m_nSelected = to;
    else if (from < m_nSelected && to >= m_nSelected)
        --m_nSelected;
    else if (from > m_nSelected && to <= m_nSelected)
        ++m_nSelected;
}

void CGlView::SetEmitters(std::vector<KvEffectEmitter> emitters, std::size_t selected)
{
    ReleaseTextures();
    m_Effect.SetEmitters(std::move(emitters));
    for (std::size_t i = 0; i < m_Effect.GetEmitterCount(); ++i)
        m_Effect.GetSystem(i).TextureId = 0;
    m_OtherTextures.assign(m_Effect.GetEmitterCount(), CEmitterTexture{});
    m_nSelected = std::min(selected, m_Effect.GetEmitterCount() - 1);
}

std::vector<unsigned char> CGlView::BrightnessAsAlpha(const unsigned char *rgb, int width, int height,
                                                      bool premultiplied)
{
    // Alpha is the brightest channel, so white stays opaque, black vanishes
    // and a grey glow fades out. Premultiplied blending takes the colour as
    // it is (it is already the colour times its alpha); alpha blending
    // multiplies by alpha itself, so its copy holds the colour at full
    // strength. Both then draw the same picture, which additive light
    // draws too.
    const std::size_t pixels = static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height));
    std::vector<unsigned char> rgba(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const unsigned char *in = rgb + i * 3;
        unsigned char *out = rgba.data() + i * 4;
        const unsigned int alpha = std::max({in[0], in[1], in[2]});
        for (int k = 0; k < 3; ++k)
            out[k] = premultiplied || alpha == 0
                         ? in[k]
                         : static_cast<unsigned char>((in[k] * 255u + alpha / 2) / alpha);
        out[3] = static_cast<unsigned char>(alpha);
    }
    if (premultiplied)
        return rgba;
    // Filtering mixes a clear texel's colour into its visible neighbours: a
    // clear texel takes the colour of its most opaque neighbour, so edges
    // fade instead of darkening (white where no neighbour shows).
    std::vector<unsigned char> straight = rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char *out = straight.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            if (out[3] != 0)
                continue;
            const unsigned char *best = nullptr;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const unsigned char *n = rgba.data() + (static_cast<std::size_t>(ny) * width + nx) * 4;
                    if (n[3] != 0 && (best == nullptr || n[3] > best[3]))
                        best = n;
                }
            }
            for (int k = 0; k < 3; ++k)
                out[k] = best != nullptr ? best[k] : 255;
        }
    }
    return straight;
}

namespace {

// Reads the image file at path as its extension says, the way the engine's
// loader reads each kind. The loader's own readers add the extension to the
// name they are given (all but the BMP reader, which takes the path whole).
bool ReadImage(KvCImageLoader &image, const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const std::string extension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(dot) : "";
    const std::string stem = path.substr(0, path.size() - extension.size());
    if (extension == ".tga") {
        image.type = TEXTURE_TGA;
        return image.LoadTGA(stem);
    }
    if (extension == ".pcx") {
        image.type = TEXTURE_PCX;
        return image.LoadPCX(stem);
    }
    if (extension == ".ppm") {
        image.type = TEXTURE_PPM;
        return image.LoadPPM(stem);
    }
    if (extension == ".png") {
        image.type = TEXTURE_PNG;
        return image.LoadPNG(stem);
    }
    image.type = TEXTURE_BMP;
    return image.LoadBMP(path.c_str());
}

}  // namespace

bool CGlView::LoadTexture(const std::string &path)
{
    if (!IsPlainFile(path)) {
        m_strError = "there is no picture file " + Korvane::SafeText(path);
        System().TextureId = static_cast<int>(m_nTexture);
        return false;
    }
    bool loaded = false;
    KvCImageLoader image;
    KvTextureUpload upload;
    // The loader gives its reasons as engine messages: they still go where
    // the host sends those, and the last one also goes into the message.
    std::ostringstream said;
    {
        Korvane::KvScopedMessageStream kept(said);
        try {
            loaded = ReadImage(image, path) && KvCTexture::UploadFormat(image, upload);
        } catch (const KvCException &) {
            loaded = false;  // a missing file: the loader has said so
        } catch (const std::bad_alloc &) {
            loaded = false;
        }
    }
    Korvane::KvMessageStream() << said.str() << std::flush;
    if (loaded) {
        m_strError.clear();
        ReleaseSelectedTextures();
        m_strTexturePath = path;
        const auto uploadAs = [&upload](unsigned int &name, GLint internalFormat, GLenum format,
                                        const unsigned char *pixels) {
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            // Rows are tightly packed; with the default 4-byte alignment GL would
            // read past the end of each row whose width * 3 is not a multiple of 4.
            glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, upload.width, upload.height, 0, format,
                         GL_UNSIGNED_BYTE, pixels);
            glPopClientAttrib();
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            KvTextureOutlines::Measure(name);
        };
        uploadAs(m_nTexture, upload.internalFormat, upload.format, image.data.get());
        if (upload.format == GL_RGB) {
            const std::vector<unsigned char> straight =
                BrightnessAsAlpha(image.data.get(), upload.width, upload.height, false);
            const std::vector<unsigned char> premultiplied =
                BrightnessAsAlpha(image.data.get(), upload.width, upload.height, true);
            uploadAs(m_nTextureStraight, GL_RGBA, GL_RGBA, straight.data());
            uploadAs(m_nTexturePremultiplied, GL_RGBA, GL_RGBA, premultiplied.data());
            glBindTexture(GL_TEXTURE_2D, m_nTexture);
        }
    } else {
        m_strError = (image.type == TEXTURE_BMP ? "cannot read the bitmap " : "cannot read the image ") +
                     Korvane::SafeText(path);
        // The reader's last message; the call-stack reports that a refusal
        // by exception adds after it (their lines all start with '*') are
        // not a reason.
        std::string reason;
        std::istringstream lines(said.str());
        for (std::string line; std::getline(lines, line);) {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            if (!line.empty() && line[0] != '*')
                reason = line;
        }
        if (!reason.empty())
            m_strError += " (" + reason + ")";
    }
    System().TextureId = static_cast<int>(m_nTexture);
    return loaded;
}

void CGlView::SetRotX(double degrees) { m_fRotX = static_cast<float>(std::fmod(degrees, 360.0)); }

void CGlView::SetRotY(double degrees) { m_fRotY = static_cast<float>(std::fmod(degrees, 360.0)); }

void CGlView::ZoomIn()
{
    if (m_fDistance < -NearestDistance)
        m_fDistance = std::min(m_fDistance + 1.0f, -NearestDistance);
}

void CGlView::Pan(double dxPixels, double dyPixels, int viewHeight)
{
    // Scene units per pixel at the target's depth.
    const double perPixel = 2.0 * std::fabs(static_cast<double>(m_fDistance)) *
                            std::tan(FieldOfView * M_PI / 360.0) / std::max(1, viewHeight);
    const double rx = m_fRotX * M_PI / 180.0;
    const double ry = m_fRotY * M_PI / 180.0;
    // The view's right and up directions in the scene (the rows of the
    // camera's rotation, X then Y).
    const double right[3] = {std::cos(ry), 0.0, std::sin(ry)};
    const double up[3] = {std::sin(rx) * std::sin(ry), std::cos(rx), -std::sin(rx) * std::cos(ry)};
    const double mx = -dxPixels * perPixel;
    const double my = dyPixels * perPixel;
    m_Target = KvCVec3D(static_cast<float>(m_Target.x + mx * right[0] + my * up[0]),
                        static_cast<float>(m_Target.y + mx * right[1] + my * up[1]),
                        static_cast<float>(m_Target.z + mx * right[2] + my * up[2]));
}

void CGlView::ZoomOut() { m_fDistance -= 1.0f; }

void CGlView::ResetCamera()
{
    m_fDistance = StartDistance;
    m_fRotX = StartRotX;
    m_fRotY = StartRotY;
    m_Target = KvCVec3D(0.0f, 0.0f, 0.0f);
}

void CGlView::SetBackground(float red, float green, float blue)
{
    m_fBackground[0] = std::clamp(red, 0.0f, 1.0f);
    m_fBackground[1] = std::clamp(green, 0.0f, 1.0f);
    m_fBackground[2] = std::clamp(blue, 0.0f, 1.0f);
}

namespace {

// A point of the system's frame in the scene's: the system's own turns, as
// its Draw applies them (about x, then y, then z, in glRotatef's order).
KvCVec3D SystemToScene(const KvCSystemeParticule &system, KvCVec3D v)
{
    const auto turn = [](float degrees, float &a, float &b) {
        const double r = degrees * M_PI / 180.0;
        const double c = std::cos(r), s = std::sin(r);
        const double na = c * a - s * b, nb = s * a + c * b;
        a = static_cast<float>(na);
        b = static_cast<float>(nb);
    };
    turn(system.AngleZ, v.x, v.y);
    turn(system.AngleY, v.z, v.x);
    turn(system.AngleX, v.y, v.z);
    return v;
}

// A sphere around a set of balls: centred in their box, as large as the
// farthest ball needs.
class Bounds {
public:
    void Add(const KvCVec3D &p, float r) { m_Balls.push_back({p, r}); }
    bool Empty() const { return m_Balls.empty(); }

    void Sphere(KvCVec3D &centre, double &radius) const
    {
        KvCVec3D low = m_Balls.front().p, high = low;
        for (const Ball &b : m_Balls) {
            low = KvCVec3D(std::min(low.x, b.p.x - b.r), std::min(low.y, b.p.y - b.r),
                           std::min(low.z, b.p.z - b.r));
            high = KvCVec3D(std::max(high.x, b.p.x + b.r), std::max(high.y, b.p.y + b.r),
                            std::max(high.z, b.p.z + b.r));
        }
        centre = (low + high) * 0.5f;
        radius = 0.0;
        for (const Ball &b : m_Balls) {
            const KvCVec3D d = b.p - centre;
            const double reach = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
                                           static_cast<double>(d.z) * d.z) + b.r;
            radius = std::max(radius, reach);
        }
    }

private:
    struct Ball {
        KvCVec3D p;
        float r;
    };
    std::vector<Ball> m_Balls;
};

}  // namespace

bool CGlView::FrameParticles()
{
    Bounds bounds;
    const KvCSystemeParticule *pSystem = nullptr;
    const auto add = [&](const KvCVec3D &p, float r) {
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(r))
            bounds.Add(SystemToScene(*pSystem, p), r);
    };
    // Each particle of every shown emitter where the engine draws it this
    // tick, with its reach, by the engine's own rule: the outline of the
    // emitter shows them born there too.
    for (const KvEffectEmitter &emitter : m_Effect.GetEmitters()) {
        if (!emitter.Visible)
            continue;
        pSystem = &emitter.System;
        for (const KvCParticule &p : emitter.System.GetParticles())
            if (p.IsDrawable() && KvParticleKindOf(p.ParticleType) != KvParticleKind::None)
                add(emitter.System.GetDrawnPlace(p.GetDrawnCentre()), p.GetDrawnReach());
    }
    const bool bParticles = !bounds.Empty();
    if (!bParticles) {
        for (const KvEffectEmitter &emitter : m_Effect.GetEmitters()) {
            if (!emitter.Visible && &emitter.System != &System())
                continue;
            pSystem = &emitter.System;
            const KvEmitterBounds shape = emitter.System.GetEmitterBounds();
            add(shape.Centre, shape.Radius);
        }
    }
    if (bounds.Empty())
        return bParticles;

    KvCVec3D centre;
    double radius = 0.0;
    bounds.Sphere(centre, radius);
    // Something to look at even for a single point.
    radius = std::max(radius, 0.5);
    // The sphere fits the narrower of the two fields of view.
    const double vertical = FieldOfView * M_PI / 360.0;
    const double horizontal = std::atan(std::tan(vertical) * std::max(m_fAspect, 1e-3f));
    const double distance = radius / std::sin(std::min(vertical, horizontal));
    // Farther than the far plane shows nothing at all; a little room is left.
    const double farthest = FarPlane * 0.95 - radius;
    m_Target = centre;
    m_fDistance = -static_cast<float>(std::max(std::min(distance, farthest), radius + 0.2));
    return bParticles;
}

void CGlView::DrawEmitter()
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The outline is a guide: particles and the floor must not hide it.
    glDisable(GL_DEPTH_TEST);
    glLineWidth(1.0f);
    glColor3f(1.0f, 1.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The outline is where particles appear at birth, in the system's frame,
    // and drawn under its rotation, so it turns with them.
    glRotatef(System().AngleX, 1.0f, 0.0f, 0.0f);
    glRotatef(System().AngleY, 0.0f, 1.0f, 0.0f);
    glRotatef(System().AngleZ, 0.0f, 0.0f, 1.0f);

    // The engine's own outline of its shape: the circle of the round
    // shapes, then the straight pieces.
    const KvEmitterOutline outline = System().GetEmitterOutline();
    if (!outline.Loop.empty()) {
        glBegin(GL_LINE_LOOP);
        for (const KvCVec3D &v : outline.Loop)
            glVertex3f(v.x, v.y, v.z);
        glEnd();
    }
    if (!outline.Segments.empty()) {
        glBegin(GL_LINES);
        for (const KvCVec3D &v : outline.Segments)
            glVertex3f(v.x, v.y, v.z);
        glEnd();
    }
    glPopMatrix();
    glPopAttrib();
}

void CGlView::DrawOverlay()
{
    char particles[96];
    char rate[64];
    // All emitters together; their limits add up (saturating, as a
    // negative limit sets none and shows as one).
    long long limit = 0;
    for (const KvEffectEmitter &emitter : m_Effect.GetEmitters())
        limit += emitter.System.GetMaxParticule();
    limit = std::clamp<long long>(limit, INT_MIN, INT_MAX);
    std::snprintf(particles, sizeof particles, "Particles: %zu / %d", m_Effect.GetParticleCount(),
                  static_cast<int>(limit));
    // Whole frames only: no decimal separator, whatever the locale.
    std::snprintf(rate, sizeof rate, "%ld fps%s", std::lround(m_fFramesPerSecond),
                  System().IsPaused() ? "  (paused)" : "");
    // The panel adds its grey to what is behind; bright particles would show
    // through it and wash the text out, so it sits on an opaque black
    // backing. Wide enough for the text (Helvetica 12: at most 7 pixels a
    // digit).
    const bool note = !m_strOverlayNote.empty();
    std::size_t longest = std::max(std::strlen(particles), std::strlen(rate));
    if (note)
        longest = std::max(longest, m_strOverlayNote.size());
    const float height = note ? 54.0f : 38.0f;
    const float width = std::max(170.0f, 12.0f + 7.0f * static_cast<float>(longest));
    BeginOrtho2D();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(4.0f, 4.0f);
    glVertex2f(4.0f, 4.0f + height);
    glVertex2f(4.0f + width, 4.0f + height);
    glVertex2f(4.0f + width, 4.0f);
    glEnd();
    glPopAttrib();
    EndOrtho2D();
    DrawScreenPanel(4.0f, 4.0f, width, height, 0.12f, 0.12f, 0.12f, 0.8f);
    m_OverlayFont.Draw(10.0f, 19.0f, 1.0f, 1.0f, 1.0f, particles);
    m_OverlayFont.Draw(10.0f, 35.0f, 1.0f, 0.85f, 0.4f, rate);
    if (note)
        m_OverlayFont.Draw(10.0f, 51.0f, 1.0f, 0.85f, 0.4f, m_strOverlayNote.c_str());
}
