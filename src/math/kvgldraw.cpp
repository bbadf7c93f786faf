// The reference grid and the screen overlays (see include/math/kvgldraw.h).
//
// freeglut ends the process when its fonts are used before glutInit, and
// glutInit ends it when no display can be opened; EnsureGlutInitialised
// therefore opens the display itself first and only then lets freeglut in.
#include "math/kvgldraw.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>

const int GridDisplayList = 65000;

namespace {

// GL_ALL_ATTRIB_BITS as OpenGL 1.1 defined it: every group up to the scissor
// bit. Later headers widen the constant; the overlays keep the 1.1 set.
constexpr GLbitfield AllAttribBits11 = 0xFFFFF;

// Half the grid's side and the spacing of its lines, in scene units.
constexpr float GridHalfSide = 100.0f;
constexpr float GridStep = 2.0f;

// A connection to a display with GLX, or null. freeglut opens its own
// connection in glutInit; this one proves that glutInit will not have to give
// up. The caller closes it only after glutInit: an X server with no other
// client resets itself when the last one leaves, and a connection made during
// the reset is refused.
Display *OpenDisplayForGlut()
{
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name)
        return nullptr;
    Display *display = XOpenDisplay(name);
    if (!display)
        return nullptr;
    // freeglut also ends the process on a display without the GLX extension.
    int errorBase = 0, eventBase = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return display;
}

// Pixel size the overlay projection spans. A GLUT window's size where GLUT
// has one current; elsewhere (Qt, EGL) the viewport, which is the part of the
// window the caller draws into. Never below one pixel, so glOrtho stays valid.
void OverlaySize(double &width, double &height)
{
    width = 0.0;
    height = 0.0;
    // GLUT_INIT_STATE is the one query freeglut answers before glutInit.
    if (glutGet(GLUT_INIT_STATE) && glutGetWindow() != 0) {
        width = glutGet(GLUT_WINDOW_WIDTH);
        height = glutGet(GLUT_WINDOW_HEIGHT);
    } else {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        width = viewport[2];
        height = viewport[3];
    }
    if (width < 1.0)
        width = 1.0;
    if (height < 1.0)
        height = 1.0;
}

// Additive, unlit, always-on-top drawing that skips fully transparent colour.
void SetOverlayState()
{
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glDisable(GL_DEPTH_TEST);
}

void DrawColoredText(float x, float y, float r, float g, float b, void *font, const char *text)
{
    BeginOrtho2D();
    glPushAttrib(AllAttribBits11);
    SetOverlayState();
    glColor4f(r, g, b, 1.0f);
    DrawBitmapText(x, y, font, text);
    glPopAttrib();
    EndOrtho2D();
}

}  // namespace

bool EnsureGlutInitialised()
{
    // A program that runs GLUT itself has initialised it already.
    if (glutGet(GLUT_INIT_STATE))
        return true;
    // Asking the display once is enough: a failed attempt is not repeated on
    // every overlay call, which may come each frame.
    static bool triedAndFailed = false;
    if (triedAndFailed)
        return false;
    Display *probe = OpenDisplayForGlut();
    if (!probe) {
        triedAndFailed = true;
        return false;
    }
    // freeglut keeps argv[0] as the program name; static storage outlives it.
    static char programName[] = "korvane";
    static char *argv[] = {programName, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
    XCloseDisplay(probe);
    return glutGet(GLUT_INIT_STATE) != 0;
}

void BuildGridDisplayList()
{
    glNewList(static_cast<GLuint>(GridDisplayList), GL_COMPILE);
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    const float h = GridHalfSide;
    // Whole numbers, so the float steps are exact: 101 lines per direction.
    glColor3f(1.0f, 0.0f, 0.0f);
    for (float a = -h; a < h + 1.0f; a += GridStep) {
        glVertex3f(0.0f, a, h);
        glVertex3f(0.0f, a, -h);
        glVertex3f(0.0f, h, a);
        glVertex3f(0.0f, -h, a);
    }
    glColor3f(0.0f, 1.0f, 0.0f);
    for (float a = -h; a < h + 1.0f; a += GridStep) {
        glVertex3f(h, a, 0.0f);
        glVertex3f(-h, a, 0.0f);
        glVertex3f(a, h, 0.0f);
        glVertex3f(a, -h, 0.0f);
    }
    glColor3f(0.0f, 0.0f, 1.0f);
    for (float a = -h; a < h + 1.0f; a += GridStep) {
        glVertex3f(h, 0.0f, a);
        glVertex3f(-h, 0.0f, a);
        glVertex3f(a, 0.0f, h);
        glVertex3f(a, 0.0f, -h);
    }
    glEnd();
    glEnable(GL_LIGHTING);
    glEndList();
}

void BeginOrtho2D()
{
    double width = 0.0, height = 0.0;
    OverlaySize(width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom = height and top = 0 put the origin top left with y downwards.
    glOrtho(0.0, width, height, 0.0, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void EndOrtho2D()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void DrawBitmapText(float x, float y, void *font, const char *text)
{
    glRasterPos2f(x, y);
    if (!text || !EnsureGlutInitialised())
        return;
    // freeglut ignores characters outside 1..255, so bytes above 127 must not
    // turn negative on the way.
    for (const char *c = text; *c; ++c)
        glutBitmapCharacter(font, static_cast<unsigned char>(*c));
}

void DrawScreenText(float x, float y, const char *text)
{
    BeginOrtho2D();
    DrawBitmapText(x, y, GLUT_BITMAP_HELVETICA_12, text);
    EndOrtho2D();
}

void DrawScreenTextColor(float x, float y, float r, float g, float b, const char *text)
{
    DrawColoredText(x, y, r, g, b, GLUT_BITMAP_HELVETICA_12, text);
}

void DrawScreenTextLarge(float x, float y, float r, float g, float b, const char *text)
{
    DrawColoredText(x, y, r, g, b, GLUT_BITMAP_TIMES_ROMAN_24, text);
}

void DrawScreenPanel(float x, float y, float width, float height, float r, float g, float b,
                     float a)
{
    BeginOrtho2D();
    glPushAttrib(AllAttribBits11);
    SetOverlayState();
    glColor4f(r, g, b, a);
    glBegin(GL_QUADS);
    glVertex2f(x, y);
    glVertex2f(x, y + height);
    glVertex2f(x + width, y + height);
    glVertex2f(x + width, y);
    glEnd();
    // The outline is written over the fill as it is, not added; the alpha
    // test stays on, so a fully transparent panel has no outline either.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBegin(GL_LINE_STRIP);
    glVertex2f(x, y);
    glVertex2f(x, y + height);
    glVertex2f(x + width, y + height);
    glVertex2f(x + width, y);
    glVertex2f(x, y);
    glEnd();
    glPopAttrib();
    EndOrtho2D();
}
