/*
 * Gives the drawing benchmarks their shared pieces: the machine's load from /proc, one particle
 * effect built the same way on every run, and that effect's particles turned into interleaved quad
 * vertices. StartHeavyEffect seeds the random generator, sets the effect, runs it and pauses it.
 * BillboardQuads then takes the particles and faces them to the camera of the model-view matrix
 * current at the call, so a GL context must be current.
 */
#include "benchsupport.h"

#include <GL/gl.h>

#include <fstream>

#include "object/kvcrandom.h"
#include "parameterfacts.h"

namespace KvBench {

std::string LoadAverage()
{
    // If the file cannot be read, the three strings stay empty and the result is just two spaces.
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void StartHeavyEffect(KvCSystemeParticule &system, int texture, int blend)
{
    // Seeding first makes every run produce the same particles.
    KvCRandom::Seed(1);
    // The setters below override some of these start values, so they must come after.
    ApplyEditorStartValues(system);
    system.SetTypeEmmeteur(4);  // cube
    system.SetPoint1X(-2.0f);
    system.SetPoint1Y(-1.0f);
    system.SetPoint1Z(-2.0f);
    system.SetPoint2X(2.0f);
    system.SetPoint2Y(1.0f);
    system.SetPoint2Z(2.0f);
    system.SetMaxVelocityY(0.0f);  // no velocity at all
    system.SetMinLifeSpan(1);
    system.SetMaxLifeSpan(1000);
    system.SetEmissionRate(100);
    system.SetMaxParticule(10000);
    system.SetBlend(blend);
    // Particles take the texture at birth.
    system.TextureId = texture;
    // Births run at 100 a tick, so 10 000 live particles need at least 100 ticks. 2000 ticks is
    // twice the longest life of 1000.
    for (int i = 0; i < 2000; ++i)
        system.Simulate();
    system.Pause();
}

std::vector<QuadVertex> BillboardQuads(const std::vector<KvCParticule> &particles)
{
    GLfloat m[16];
    // OpenGL stores the matrix column by column. Elements 0, 4, 8 form its first row and 1, 5, 9
    // its second: the camera's right and up in world space.
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const KvCVec3D right(m[0], m[4], m[8]);
    const KvCVec3D up(m[1], m[5], m[9]);
    std::vector<QuadVertex> quads;
    for (const KvCParticule &p : particles) {
        if (!p.IsDrawable())
            continue;
        const KvCVec3D t = p.GetTrajectoryPosition();
        KvCVec3D c[4];
        p.GetBillboardCorners(right, up, p.GetCurrentSize(), c);
        // Zeroed once per particle. The colour is shared by its four corners, and each corner
        // overwrites only the texture and position fields.
        QuadVertex v{};
        p.GetColourBytes(v.rgba);
        // Four vertices per drawable particle, in BillboardTexture's corner order, as GL_QUADS
        // expects.
        for (int k = 0; k < 4; ++k) {
            const KvCVec3D at = t + c[k];
            v.s = KvCParticule::BillboardTexture[k][0];
            v.t = KvCParticule::BillboardTexture[k][1];
            v.x = at.x;
            v.y = at.y;
            v.z = at.z;
            quads.push_back(v);
        }
    }
    return quads;
}

}  // namespace KvBench
