// COverlayFont: glyphs drawn once by GLUT, then drawn from a texture.
#include "overlayfont.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "math/kvgldraw.h"

namespace {

// GL_ALL_ATTRIB_BITS as OpenGL 1.1 defined it, as the engine's overlays save it.
constexpr GLbitfield AllAttribBits11 = 0xFFFFF;

void *const Font = GLUT_BITMAP_HELVETICA_12;

bool Printable(const char *text)
{
    for (const char *c = text; *c; ++c) {
        const int code = static_cast<unsigned char>(*c);
        if (code < COverlayFont::FirstChar || code > COverlayFont::LastChar)
            return false;
    }
    return true;
}

}  // namespace

bool COverlayFont::Build()
{
    if (m_bCannotBuild)
        return false;
    if (!EnsureGlutInitialised()) {
        m_bCannotBuild = true;
        return false;
    }
    // In feedback or selection mode nothing reaches the pixels to copy.
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (mode != GL_RENDER || viewport[2] < AtlasWidth || viewport[3] < AtlasHeight)
        return false;

    glPushAttrib(AllAttribBits11);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    for (GLenum name : {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS, GL_UNPACK_ROW_LENGTH,
                        GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS})
        glPixelStorei(name, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelZoom(1.0f, 1.0f);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glReadBuffer(static_cast<GLenum>(drawBuffer));
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom up, whole pixels: raster positions land on pixel corners.
    glOrtho(0.0, viewport[2], 0.0, viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_DITHER);

    // The corner borrowed for the glyphs is given back as it was.
    std::vector<unsigned char> kept(static_cast<std::size_t>(AtlasWidth) * AtlasHeight * 4);
    glReadPixels(viewport[0], viewport[1], AtlasWidth, AtlasHeight, GL_RGBA, GL_UNSIGNED_BYTE, kept.data());

    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport[0], viewport[1], AtlasWidth, AtlasHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int code = FirstChar; code <= LastChar; ++code) {
        const int index = code - FirstChar;
        const int left = (index % Columns) * CellWidth;
        const int top = (index / Columns) * CellHeight;
        glRasterPos2i(left + PenX, AtlasHeight - (top + Baseline));
        glutBitmapCharacter(Font, code);
        m_Advance[code] = glutBitmapWidth(Font, code);
    }
    glGenTextures(1, &m_nTexture);
    glBindTexture(GL_TEXTURE_2D, m_nTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // Intensity: a lit glyph pixel is white and opaque, the rest clear.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_INTENSITY8, viewport[0], viewport[1], AtlasWidth, AtlasHeight, 0);

    glDisable(GL_SCISSOR_TEST);
    glRasterPos2i(0, 0);
    glDrawPixels(AtlasWidth, AtlasHeight, GL_RGBA, GL_UNSIGNED_BYTE, kept.data());

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    return m_nTexture != 0;
}

void COverlayFont::Draw(float x, float y, float r, float g, float b, const char *text)
{
    if (!text)
        return;
    if (!Printable(text) || (!IsBuilt() && !Build())) {
        DrawScreenTextColor(x, y, r, g, b, text);
        return;
    }
    // GLUT puts a glyph's lower left pixel at the floor of the raster
    // position less the glyph's origin; with y downwards that is the ceiling.
    const float penY = std::ceil(y);
    float penX = std::floor(x);
    constexpr float s = 1.0f / AtlasWidth;
    constexpr float t = 1.0f / AtlasHeight;
    BeginOrtho2D();
    glPushAttrib(AllAttribBits11);
    // As GLUT's bitmaps are drawn: added to what is behind, on top of all.
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glDisable(GL_DEPTH_TEST);
    // What bitmaps never meet and squares would.
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_POLYGON_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_nTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(r, g, b, 1.0f);
    glBegin(GL_QUADS);
    for (const char *c = text; *c; ++c) {
        const int code = static_cast<unsigned char>(*c);
        const int index = code - FirstChar;
        const float cellLeft = static_cast<float>((index % Columns) * CellWidth);
        const float cellTop = static_cast<float>((index / Columns) * CellHeight);
        const float left = penX - PenX;
        const float top = penY - Baseline;
        const float s0 = cellLeft * s, s1 = (cellLeft + CellWidth) * s;
        // The texture's rows run upwards from its bottom row.
        const float t0 = (AtlasHeight - cellTop) * t, t1 = (AtlasHeight - cellTop - CellHeight) * t;
        glTexCoord2f(s0, t0);
        glVertex2f(left, top);
        glTexCoord2f(s0, t1);
        glVertex2f(left, top + CellHeight);
        glTexCoord2f(s1, t1);
        glVertex2f(left + CellWidth, top + CellHeight);
        glTexCoord2f(s1, t0);
        glVertex2f(left + CellWidth, top);
        penX += static_cast<float>(m_Advance[code]);
    }
    glEnd();
    glPopAttrib();
    EndOrtho2D();
}

void COverlayFont::Release()
{
    if (m_nTexture != 0) {
        glDeleteTextures(1, &m_nTexture);
        m_nTexture = 0;
    }
}
