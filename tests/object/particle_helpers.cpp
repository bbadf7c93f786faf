/*
 * Builds the shared fixtures for the particle tests: a particle set up with its trajectory already
 * worked out, a snapshot of the fixed-function GL state that particle drawing may change, with a
 * one-line-per-field comparison for failure messages, and a small texture whose four texels differ
 * in colour. CaptureGlState and MakeQuadrantTexture make GL calls, so a GL context must be current
 * when they run.
 */
#include "particle_helpers.h"

#include <GL/gl.h>

#include <sstream>

namespace KvTest {

// The trajectory is worked out last, over ages 0 to life, once position, velocity and zero gravity
// are set.
KvCParticule MakeParticle(int type, int life, KvCVec3D position, KvCVec3D velocity)
{
    KvCParticule p;
    p.SetParticuleType(type);
    p.SetLife(life);
    p.SetPosition(position);
    p.SetVelocity(velocity);
    p.SetGravity(KvCVec3D());
    p.SetSize(0.5f);
    p.SetGrowth(100.0f);
    p.SetColorA(255);
    p.SetTextureId(-1);
    p.PrecalculeParticuleTrajectory(0, life);
    return p;
}

GlState CaptureGlState()
{
    GlState s;
    // caps must list its entries in the order of the enables field's comment and have as many
    // entries as enables, because the loop indexes caps by the size of enables.
    const GLenum caps[] = {GL_BLEND,      GL_TEXTURE_2D, GL_LIGHTING,    GL_ALPHA_TEST,
                           GL_DEPTH_TEST, GL_CULL_FACE,  GL_LINE_SMOOTH, GL_FOG};
    for (size_t i = 0; i < s.enables.size(); ++i)
        s.enables[i] = glIsEnabled(caps[i]);
    glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
    glGetIntegerv(GL_BLEND_DST, &s.blendDst);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &s.alphaRef);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.texEnvMode);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.textureBinding);
    glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
    glGetFloatv(GL_POINT_SIZE, &s.pointSize);
    glGetFloatv(GL_CURRENT_COLOR, s.colour.data());
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, s.texCoord.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview.data());
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection.data());
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelviewDepth);
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &s.attribDepth);
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &s.clientAttribDepth);
    s.arrays[0] = glIsEnabled(GL_VERTEX_ARRAY);
    s.arrays[1] = glIsEnabled(GL_COLOR_ARRAY);
    s.arrays[2] = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    s.depthWrites = depthWrites;
    return s;
}

std::string GlState::Diff(const GlState &o) const
{
    std::ostringstream out;
    for (size_t i = 0; i < enables.size(); ++i)
        if (enables[i] != o.enables[i])
            out << "enable #" << i << ": " << int(enables[i]) << " vs " << int(o.enables[i]) << "\n";
    // field writes a line only when the two values differ, and floats are compared exactly. Byte
    // fields are passed as int, because streaming an unsigned char prints a character rather than
    // a number.
    auto field = [&](const char *name, auto a, auto b) {
        if (a != b)
            out << name << ": " << a << " vs " << b << "\n";
    };
    field("blend src", blendSrc, o.blendSrc);
    field("blend dst", blendDst, o.blendDst);
    field("alpha func", alphaFunc, o.alphaFunc);
    field("alpha ref", alphaRef, o.alphaRef);
    field("tex env", texEnvMode, o.texEnvMode);
    field("texture", textureBinding, o.textureBinding);
    field("line width", lineWidth, o.lineWidth);
    field("point size", pointSize, o.pointSize);
    field("depth writes", int(depthWrites), int(o.depthWrites));
    // Each differing element of the colours and matrices gets its own line under the same name.
    for (int i = 0; i < 4; ++i) {
        field("colour", colour[i], o.colour[i]);
        field("tex coord", texCoord[i], o.texCoord[i]);
    }
    for (int i = 0; i < 16; ++i) {
        field("modelview", modelview[i], o.modelview[i]);
        field("projection", projection[i], o.projection[i]);
    }
    field("modelview depth", modelviewDepth, o.modelviewDepth);
    field("attrib depth", attribDepth, o.attribDepth);
    field("client attrib depth", clientAttribDepth, o.clientAttribDepth);
    for (int i = 0; i < 3; ++i)
        field("client array", int(arrays[i]), int(o.arrays[i]));
    field("matrix mode", matrixMode, o.matrixMode);
    return out.str();
}

unsigned int MakeQuadrantTexture()
{
    // Rows run bottom first, because glTexImage2D takes the first row as t = 0. Each row holds two
    // RGBA texels, 8 bytes.
    const unsigned char pixels[] = {
        255, 0,   0,   255, 0, 255, 0, 255,    // bottom row: red, green
        0,   0,   255, 255, 255, 255, 255, 255,  // top row: blue, white
    };
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Only level 0 is supplied, so the texture needs a minifying filter without mipmaps to be
    // complete. Nearest filtering and edge clamping keep each quadrant one solid colour.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Binding 0 afterwards leaves this texture unbound, and whatever binding the caller had is not
    // restored.
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

}  // namespace KvTest
