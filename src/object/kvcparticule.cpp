// One particle: its path, its size over its life and its three ways of being
// drawn. Kinds 1 and 2 give their vertices in the frame already translated to
// the particle, and kind 3 puts its centre at the trajectory point plus the
// birth point; saved effects look the way they do because of it, so it stays.
#include "object/kvcparticule.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>

#include "kvguard.h"
#include "kvtypes.h"
#include "object/kvflipbook.h"
#include "object/kvparticlekinds.h"

KvCParticule::KvCParticule()
    : TotalLife(0), ColorA(255), EndColorR(255), EndColorG(255), EndColorB(255), EndColorA(255),
      TextureId(-1)
{
    KV_GUARD_BEGIN("KvCParticule::KvCParticule()");
    RemainingLife = 1000;
    Size = 0.6f;
    Weight = 1;
    ParticleType = 2;
    ColorR = 255;
    ColorG = 255;
    ColorB = 255;
    ParticleVelocity = KvCVec3D(0.0f, 0.1f, 0.0f);
    ParticlePosition = KvCVec3D(0.0f, 0.0f, 0.0f);
    ParticleAcceleration = KvCVec3D(1.0f, 1.0f, 1.0f);
    ParticleGravity = KvCVec3D(0.0f, 0.0f, 0.0f);
    Name = "KvCParticule";
    Type = KvTypeText("KvCParticule");
    Growth = 100.0f;
    KV_GUARD_END;
}

void KvCParticule::SetParticuleType(int type)
{
    KV_GUARD_BEGIN("void KvCParticule::SetParticuleType(int type)");
    ParticleType = type;
    if (type > 3)
        ParticleType = 1;
    KV_GUARD_END;
}

KvCVec3D KvCParticule::GetDrawnCentre() const
{
    switch (KvParticleKindOf(ParticleType)) {
    case KvParticleKind::Point:
        // The vertex P + V given in the frame translated by P.
        return KvParticleMath::DrawnPlace(ParticlePosition, ParticlePosition + ParticleVelocity);
    case KvParticleKind::Streak: {
        KvCVec3D p0;
        KvCVec3D p1;
        GetStreakEnds(GetCurrentSize(), p0, p1);
        return KvParticleMath::DrawnPlace(p0, (p0 + p1) * 0.5f);
    }
    case KvParticleKind::Billboard:
        return KvParticleMath::DrawnPlace(ParticlePosition, GetTrajectoryPosition());
    case KvParticleKind::None:
        break;
    }
    return ParticlePosition;
}

float KvCParticule::GetDrawnReach() const
{
    switch (KvParticleKindOf(ParticleType)) {
    case KvParticleKind::Streak: {
        KvCVec3D p0;
        KvCVec3D p1;
        GetStreakEnds(GetCurrentSize(), p0, p1);
        return 0.5f * (p1 - p0).GetLength();
    }
    case KvParticleKind::Billboard:
        return std::fabs(GetCurrentSize()) * static_cast<float>(M_SQRT2);
    case KvParticleKind::Point:
    case KvParticleKind::None:
        break;
    }
    return 0.0f;
}

namespace {

// The blend function of a system's blend mode; additive gives `additive`,
// which differs between billboards and streaks.
void SetBlendFunction(int blend, GLenum additiveSource)
{
    switch (KvBlendModeOf(blend)) {
    case KvBlendMode::Alpha:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case KvBlendMode::Premultiplied:
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case KvBlendMode::Additive:
        glBlendFunc(additiveSource, GL_ONE);
        break;
    }
}

}  // namespace

void KvCParticule::PremultiplyColour(unsigned char rgba[4])
{
    for (int k = 0; k < 3; ++k)
        rgba[k] = static_cast<unsigned char>((rgba[k] * rgba[3] + 127) / 255);
}

void KvCParticule::SetBillboardState(int textureId, int blend)
{
    glEnable(GL_BLEND);
    SetBlendFunction(blend, GL_SRC_ALPHA);
    // Blended sprites test depth (the floor still hides what is below it)
    // but write none: a sprite must not cut away the ones drawn after it
    // where their squares overlap. Additive sums do not depend on the order.
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureId));
}

void KvCParticule::SetStreakState(int blend)
{
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    SetBlendFunction(blend, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glLineWidth(2.0f);
}

void KvCParticule::Draw()
{
    KV_GUARD_BEGIN("void KvCParticule::Draw()");
    if (!IsDrawable())
        return;
    switch (KvParticleKindOf(ParticleType)) {
    case KvParticleKind::Point:
        DrawPoint();
        break;
    case KvParticleKind::Streak:
        DrawStreak();
        break;
    case KvParticleKind::Billboard:
        DrawBillboard();
        break;
    case KvParticleKind::None:
        break;
    }
    KV_GUARD_END;
}

void KvCParticule::DrawPoint()
{
    glPushMatrix();
    glTranslatef(ParticlePosition.x, ParticlePosition.y, ParticlePosition.z);
    ParticlePosition = ParticlePosition + ParticleVelocity;
    GLubyte rgba[4];
    GetColourBytes(rgba);
    glColor4ubv(rgba);
    const GLfloat vertex[3] = {ParticlePosition.x, ParticlePosition.y, ParticlePosition.z};
    glBegin(GL_POINTS);
    glVertex3fv(vertex);
    glEnd();
    glPopMatrix();
}

void KvCParticule::DrawStreak()
{
    KvCVec3D p0;
    KvCVec3D p1;
    GetStreakEnds(GetCurrentSize(), p0, p1);
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glTranslatef(p0.x, p0.y, p0.z);
    GLubyte rgba[4];
    GetColourBytes(rgba);
    glColor4ubv(rgba);
    SetStreakState();
    glBegin(GL_LINES);
    glVertex3f(p0.x, p0.y, p0.z);
    glVertex3f(p1.x, p1.y, p1.z);
    glEnd();
    glPopAttrib();
    glPopMatrix();
}

void KvCParticule::DrawBillboard()
{
    const float s = GetCurrentSize();
    // Read the trajectory before touching GL: a bad age throws here and
    // leaves the matrix and attribute stacks as they were.
    const KvCVec3D t = GetTrajectoryPosition();
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glTranslatef(t.x, t.y, t.z);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const KvCVec3D viewRight(m[0], m[4], m[8]);
    const KvCVec3D viewUp(m[1], m[5], m[9]);
    KvCVec3D right;
    KvCVec3D up;
    KvParticleMath::TurnedAxes(viewRight, viewUp, GetTurn(), right, up);
    KvCVec3D c[4];
    GetBillboardCorners(right, up, s, c);
    SetBillboardState(TextureId);
    GLubyte rgba[4];
    GetColourBytes(rgba);
    glColor4ubv(rgba);
    static const KvParticleLook plain;
    const KvParticleLook &look = Look ? *Look : plain;
    {
        const KvFlipbookSampling sampling(look);
        float st[4][2];
        sampling.Corners(look, GetFrame(), st);
        glBegin(GL_QUADS);
        for (int k = 0; k < 4; ++k) {
            const GLfloat vertex[3] = {c[k].x, c[k].y, c[k].z};
            glTexCoord2fv(st[k]);
            glVertex3fv(vertex);
        }
        glEnd();
    }
    glPopAttrib();
    glPopMatrix();
}

void KvCParticule::PrecalculeParticuleTrajectory(int start, int end)
{
    KV_GUARD_BEGIN("void KvCParticule::PrecalculeParticuleTrajectory(int start, int end)");
    Trajectory.Append(start, end, ParticlePosition, ParticleVelocity, ParticleGravity);
    KV_GUARD_END;
}

void KvCParticule::ApplyForceToParitcule(KvCVec3D force)
{
    KV_GUARD_BEGIN("void KvCParticule::ApplyForceToParitcule(KvCVec3D force)");
    (void)force;
    KV_GUARD_END;
}
