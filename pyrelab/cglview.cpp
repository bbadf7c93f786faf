/*
 * Draws a particle system with fixed-function OpenGL over a grey floor, with an optional grid.
 * InitScene needs a current context and sets depth, culling and the grid's display list, then
 * loads the default texture; ResizeScene sets the perspective for a new size and DrawScene draws
 * each frame. The camera is a distance along z and two rotations, which ZoomIn and ZoomOut shift.
 * LoadTexture turns a BMP into a GL texture and hands its id to the system, recording any failure
 * in m_strError.
 */
#include "cglview.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <exception>

#include "kvexception.h"
#include "math/kvgldraw.h"
#include "tools/kvcimageloader.h"

CGlView::CGlView()
    : m_fDistance(-10.0f), m_fRotX(45.0f), m_fRotY(45.0f), m_System(), m_nTexture(0),
      m_bShowGrid(false)
{
}

CGlPixelFormat CGlView::SetupPixelFormat() { return CGlPixelFormat(); }

// Returns -1 with m_strError set when no context is current, otherwise 1.
int CGlView::InitScene()
{
    // Without a current context GL calls do nothing and glGetString answers null.
    if (glGetString(GL_VERSION) == nullptr) {
        m_strError = "no OpenGL context is current";
        return -1;
    }
    m_strError.clear();
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // The grid's display list is built here because building it needs the current context.
    BuildGridDisplayList();
    // A texture that fails to load leaves m_strError set although InitScene still returns 1.
    LoadTexture("../Data/Textures/twirl.bmp");
    m_System.SetTextureName("twirl");
    return 1;
}

void CGlView::ResizeScene(int width, int height)
{
    // A height of 0 becomes 1 so that the aspect ratio below does not divide by zero.
    if (height == 0)
        height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Near plane 0.1, far plane 100: anything farther than 100 units from the eye is clipped.
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height),
                   static_cast<double>(0.1f), 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

int CGlView::DrawScene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // Fixed-function matrices apply the last call first, so the scene turns about Y, then about X,
    // and only then moves away from the eye; a negative distance pushes it into the screen.
    glTranslatef(0.0f, 0.0f, m_fDistance);
    glRotatef(m_fRotX, 1.0f, 0.0f, 0.0f);
    glRotatef(m_fRotY, 0.0f, 1.0f, 0.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    if (m_bShowGrid)
        glCallList(GridDisplayList);
    glDisable(GL_LIGHTING);
    // The floor winds counter-clockwise seen from above: culled from below.
    glColor3f(0.2f, 0.2f, 0.2f);
    glBegin(GL_QUADS);
    glVertex3f(-10.0f, -0.5f, 10.0f);
    glVertex3f(10.0f, -0.5f, 10.0f);
    glVertex3f(10.0f, -0.5f, -10.0f);
    glVertex3f(-10.0f, -0.5f, -10.0f);
    glEnd();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // Drawn last, after the floor, so the depth test hides particles under the floor.
    m_System.Draw();
    return 1;
}

bool CGlView::LoadTexture(const std::string &path)
{
    bool loaded = false;
    KvCImageLoader image;
    try {
        loaded = image.LoadBMP(path.c_str());
    } catch (const KvCException &) {
        // On any failure the previous texture stays bound to the system and only m_strError
        // changes.
        loaded = false;  // a missing file: the loader has said so on standard output
    } catch (const std::bad_alloc &) {
        loaded = false;
    }
    if (loaded) {
        m_strError.clear();
        // Deleting texture name 0 is ignored by GL, so the first load simply generates a name.
        glDeleteTextures(1, &m_nTexture);
        glGenTextures(1, &m_nTexture);
        glBindTexture(GL_TEXTURE_2D, m_nTexture);
        // Rows are tightly packed; with the default 4-byte alignment GL would
        // read past the end of each row whose width * 3 is not a multiple of 4.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Internal format 3 keeps three colour components, matching the RGB data.
        glTexImage2D(GL_TEXTURE_2D, 0, 3, image.width, image.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     image.data.get());
        glPopClientAttrib();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        m_strError = "cannot read the bitmap " + path;
    }
    // Set on failure too, where it passes on the previous texture or 0.
    m_System.TextureId = static_cast<int>(m_nTexture);
    return loaded;
}

// The distance is negative, so adding one brings the scene nearer: -10 becomes -9.
void CGlView::ZoomIn() { m_fDistance += 1.0f; }

void CGlView::ZoomOut() { m_fDistance -= 1.0f; }
