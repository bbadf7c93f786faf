#include "cglview.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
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
    : m_System(), m_nTexture(0), m_bShowGrid(false), m_fDistance(StartDistance), m_fRotX(StartRotX),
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
        m_System.TextureId = static_cast<int>(m_nTexture);
    m_System.SetTextureName(StartTextureName);
    return 1;
}

void CGlView::ReleaseScene()
{
    if (m_nTexture != 0) {
        KvTextureOutlines::Forget(m_nTexture);
        glDeleteTextures(1, &m_nTexture);
        m_nTexture = 0;
    }
    // The list's name is fixed; only the view that compiled it deletes it.
    if (m_bGridBuilt) {
        glDeleteLists(static_cast<GLuint>(GridDisplayList), 1);
        m_bGridBuilt = false;
    }
    // Nothing may draw with the freed name, were the system drawn again.
    m_System.TextureId = 0;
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
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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
    m_System.Draw();
    if (m_bShowEmitter)
        DrawEmitter();
    if (m_bShowOverlay)
        DrawOverlay();
    return 1;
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
        m_System.TextureId = static_cast<int>(m_nTexture);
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
        KvTextureOutlines::Forget(m_nTexture);
        glDeleteTextures(1, &m_nTexture);
        glGenTextures(1, &m_nTexture);
        glBindTexture(GL_TEXTURE_2D, m_nTexture);
        // Rows are tightly packed; with the default 4-byte alignment GL would
        // read past the end of each row whose width * 3 is not a multiple of 4.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, upload.internalFormat, upload.width, upload.height, 0,
                     upload.format, GL_UNSIGNED_BYTE, image.data.get());
        glPopClientAttrib();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        KvTextureOutlines::Measure(m_nTexture);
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
    m_System.TextureId = static_cast<int>(m_nTexture);
    return loaded;
}

void CGlView::SetRotX(double degrees) { m_fRotX = static_cast<float>(std::fmod(degrees, 360.0)); }

void CGlView::SetRotY(double degrees) { m_fRotY = static_cast<float>(std::fmod(degrees, 360.0)); }

void CGlView::ZoomIn() { m_fDistance += 1.0f; }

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
    const KvCSystemeParticule &system = m_System;
    const auto add = [&](const KvCVec3D &p, float r) {
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(r))
            bounds.Add(SystemToScene(system, p), r);
    };
    for (const KvCParticule &p : system.GetParticles()) {
        if (!p.IsDrawable())
            continue;
        switch (p.ParticleType) {
        case 1:
            // Points are drawn at twice their place.
            add(p.ParticlePosition * 2.0f, 0.0f);
            break;
        case 2: {
            KvCVec3D p0, p1;
            p.GetStreakEnds(p.GetCurrentSize(), p0, p1);
            add(p0 + p0, 0.0f);
            add(p0 + p1, 0.0f);
            break;
        }
        case 3:
            // A sprite's corners lie its half side times the square root of 2 away.
            add(p.GetTrajectoryPosition(), std::fabs(p.GetCurrentSize()) * static_cast<float>(M_SQRT2));
            break;
        default:
            break;  // drawn as nothing
        }
    }
    const bool bParticles = !bounds.Empty();
    if (!bParticles) {
        const KvCVec3D origin = system.Position;
        const KvCVec3D a = origin + KvCVec3D(system.GetPoint1X(), system.GetPoint1Y(), system.GetPoint1Z());
        const KvCVec3D b = origin + KvCVec3D(system.GetPoint2X(), system.GetPoint2Y(), system.GetPoint2Z());
        switch (system.GetTypeEmmeteur()) {
        case 2:
        case 3:
        case 4:
            add(a, 0.0f);
            add(b, 0.0f);
            break;
        case 5:
        case 6:
        case 7:
            add(origin, std::fabs(system.GetRayon()));
            break;
        default:
            add(a, 0.0f);
            break;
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

namespace {

// A circle of the round emitter shapes, in the horizontal plane through centre.
void CircleOutline(const KvCVec3D &centre, float radius)
{
    constexpr int Segments = 72;
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < Segments; ++i) {
        const double a = 2.0 * M_PI * i / Segments;
        glVertex3f(centre.x + static_cast<float>(radius * std::cos(a)), centre.y,
                   centre.z + static_cast<float>(radius * std::sin(a)));
    }
    glEnd();
}

}  // namespace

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
    // Birth points are computed in the system's frame and drawn under its
    // rotation, so the outline turns with them.
    glRotatef(m_System.AngleX, 1.0f, 0.0f, 0.0f);
    glRotatef(m_System.AngleY, 0.0f, 1.0f, 0.0f);
    glRotatef(m_System.AngleZ, 0.0f, 0.0f, 1.0f);

    const KvCVec3D p = m_System.Position;
    const KvCVec3D a(p.x + m_System.GetPoint1X(), p.y + m_System.GetPoint1Y(),
                     p.z + m_System.GetPoint1Z());
    const KvCVec3D b(p.x + m_System.GetPoint2X(), p.y + m_System.GetPoint2Y(),
                     p.z + m_System.GetPoint2Z());
    const float r = m_System.GetRayon();
    switch (m_System.GetTypeEmmeteur()) {
    case 1: {
        constexpr float Arm = 0.25f;
        glBegin(GL_LINES);
        glVertex3f(a.x - Arm, a.y, a.z);
        glVertex3f(a.x + Arm, a.y, a.z);
        glVertex3f(a.x, a.y - Arm, a.z);
        glVertex3f(a.x, a.y + Arm, a.z);
        glVertex3f(a.x, a.y, a.z - Arm);
        glVertex3f(a.x, a.y, a.z + Arm);
        glEnd();
        break;
    }
    case 2:
    case 3:
    case 4: {
        // The twelve edges of the box; a flat box shows as its rectangle, a
        // box flat in two directions as its line.
        const float xs[2] = {a.x, b.x}, ys[2] = {a.y, b.y}, zs[2] = {a.z, b.z};
        glBegin(GL_LINES);
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                glVertex3f(xs[0], ys[i], zs[j]);
                glVertex3f(xs[1], ys[i], zs[j]);
                glVertex3f(xs[i], ys[0], zs[j]);
                glVertex3f(xs[i], ys[1], zs[j]);
                glVertex3f(xs[i], ys[j], zs[0]);
                glVertex3f(xs[i], ys[j], zs[1]);
            }
        }
        glEnd();
        break;
    }
    case 5:
        CircleOutline(p, r);
        break;
    case 6: {
        // The spiral also shows where its walk stands now.
        CircleOutline(p, r);
        const double angle = m_System.GetEmitAngle() * M_PI / 180.0;
        glBegin(GL_LINES);
        glVertex3f(p.x, p.y, p.z);
        glVertex3f(p.x + static_cast<float>(r * std::cos(angle)), p.y,
                   p.z + static_cast<float>(r * std::sin(angle)));
        glEnd();
        break;
    }
    case 7:
        CircleOutline(p, r);
        glBegin(GL_LINES);
        glVertex3f(p.x - r, p.y, p.z);
        glVertex3f(p.x + r, p.y, p.z);
        glVertex3f(p.x, p.y, p.z - r);
        glVertex3f(p.x, p.y, p.z + r);
        glEnd();
        break;
    default:
        break;  // no shape: the system emits where it last did
    }
    glPopMatrix();
    glPopAttrib();
}

void CGlView::DrawOverlay()
{
    char particles[96];
    char rate[64];
    std::snprintf(particles, sizeof particles, "Particles: %zu / %d", m_System.GetParticleCount(),
                  m_System.GetMaxParticule());
    // Whole frames only: no decimal separator, whatever the locale.
    std::snprintf(rate, sizeof rate, "%ld fps%s", std::lround(m_fFramesPerSecond),
                  m_System.IsPaused() ? "  (paused)" : "");
    DrawScreenPanel(4.0f, 4.0f, 170.0f, 38.0f, 0.12f, 0.12f, 0.12f, 0.8f);
    DrawScreenTextColor(10.0f, 19.0f, 1.0f, 1.0f, 1.0f, particles);
    DrawScreenTextColor(10.0f, 35.0f, 1.0f, 0.85f, 0.4f, rate);
}
