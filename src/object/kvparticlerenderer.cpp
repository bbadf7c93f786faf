// Batched particle drawing. Every run of alike particles goes through one
// sink that gathers their vertices in scratch space and hands them to GL a
// batch at a time; what differs between the kinds is only the GL state of
// the run and the vertex writer that turns one particle into its vertices.
// Each writer places its vertices where the particle's own Draw puts them
// (through a translated matrix there, by adding the translation here): the
// coordinates may differ in their last bits, far below the rasteriser's
// sub-pixel grid, so the pictures are the same.
#include "object/kvparticlerenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "object/kvcparticule.h"
#include "object/kvflipbook.h"
#include "object/kvparticlestore.h"
#include "object/kvtextureoutline.h"

namespace {

// Particles per batch: big enough to amortise the call, small enough that
// the vertex scratch stays in cache and its size stays constant.
constexpr std::size_t BatchParticles = 1024;

// Restores the attribute stacks if filling a batch throws halfway.
class AttribScope {
public:
    explicit AttribScope(bool server) : m_bServer(server)
    {
        if (m_bServer)
            glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    }
    ~AttribScope()
    {
        glPopClientAttrib();
        if (m_bServer)
            glPopAttrib();
    }
    AttribScope(const AttribScope &) = delete;
    AttribScope &operator=(const AttribScope &) = delete;

private:
    bool m_bServer;
};

// The one sink: room for the vertices of up to BatchParticles particles,
// each `each` vertices (and, for indexed runs, `indicesEach` indices of the
// same shared index list), drawn as `primitive` when full or at the end of
// the run.
template <class Vertex>
class BatchSink {
public:
    BatchSink(std::vector<Vertex> &scratch, std::size_t each, GLenum format, GLenum primitive,
              const std::vector<unsigned int> *indices = nullptr, std::size_t indicesEach = 0)
        : m_Scratch(scratch), m_nEach(each), m_Format(format), m_Primitive(primitive),
          m_pIndices(indices), m_nIndicesEach(indicesEach)
    {
        m_Scratch.resize(BatchParticles * each);
    }

    // Room for the next particle's vertices.
    Vertex *Next()
    {
        if (m_nParticles == BatchParticles)
            Flush();
        return m_Scratch.data() + m_nEach * m_nParticles++;
    }

    void Flush()
    {
        if (m_nParticles == 0)
            return;
        glInterleavedArrays(m_Format, 0, m_Scratch.data());
        if (m_pIndices != nullptr)
            glDrawElements(m_Primitive, static_cast<GLsizei>(m_nParticles * m_nIndicesEach), GL_UNSIGNED_INT,
                           m_pIndices->data());
        else
            glDrawArrays(m_Primitive, 0, static_cast<GLsizei>(m_nParticles * m_nEach));
        m_nParticles = 0;
    }

private:
    std::vector<Vertex> &m_Scratch;
    std::size_t m_nEach;
    GLenum m_Format;
    GLenum m_Primitive;
    const std::vector<unsigned int> *m_pIndices;
    std::size_t m_nIndicesEach;
    std::size_t m_nParticles = 0;
};

void Place(float &x, float &y, float &z, const KvCVec3D &v)
{
    x = v.x;
    y = v.y;
    z = v.z;
}

// Whether two particles belong to one run.
bool SameRun(const KvParticleStore &particles, std::size_t a, std::size_t b)
{
    const KvParticleKind kind = particles.Kind(a);
    if (particles.Kind(b) != kind)
        return false;
    return kind != KvParticleKind::Billboard || particles.Texture[a] == particles.Texture[b];
}

// The rotation rows of the current model-view matrix: a billboard's right
// and up vectors. A translation leaves them alone, so one read serves a run.
void ViewAxes(KvCVec3D &right, KvCVec3D &up)
{
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    right = KvCVec3D(m[0], m[4], m[8]);
    up = KvCVec3D(m[1], m[5], m[9]);
}

}  // namespace

void KvParticleRenderer::Draw(const KvParticleFrame &frame)
{
    glPushMatrix();
    glRotatef(frame.AngleX, 1.0f, 0.0f, 0.0f);
    glRotatef(frame.AngleY, 0.0f, 1.0f, 0.0f);
    glRotatef(frame.AngleZ, 0.0f, 0.0f, 1.0f);
    // No translation at all when there is none, so that an effect at the
    // origin draws the very floats it always drew.
    if (frame.Offset.x != 0.0f || frame.Offset.y != 0.0f || frame.Offset.z != 0.0f)
        glTranslatef(frame.Offset.x, frame.Offset.y, frame.Offset.z);
    try {
        if (KvBlendIsOrdered(frame.Blend))
            DrawBackToFront(frame);
        else
            DrawInArrayOrder(frame);
    } catch (...) {
        glPopMatrix();
        throw;
    }
    glPopMatrix();
}

void KvParticleRenderer::DrawInArrayOrder(const KvParticleFrame &frame)
{
    const KvParticleStore &particles = *frame.Particles;
    const Sequence all{nullptr, particles.size()};
    std::size_t i = 0;
    while (i < all.Count)
        i = DrawRun(particles, all, i, frame.Blend);
}

void KvParticleRenderer::DrawBackToFront(const KvParticleFrame &frame)
{
    // Blending over what is behind depends on the order: the blended kinds
    // are drawn farthest first, by the view depth of their centres this
    // frame (ties in array order, so a frame is drawn the same every time).
    // Points keep the order of the array and come first.
    const KvParticleStore &particles = *frame.Particles;
    const std::size_t count = particles.size();
    OrderScratch.clear();
    for (std::size_t i = 0; i < count; ++i)
        if (particles.Kind(i) == KvParticleKind::Point)
            OrderScratch.push_back(static_cast<std::uint32_t>(i));
    const Sequence points{OrderScratch.data(), OrderScratch.size()};
    if (points.Count > 0)
        DrawRun(particles, points, 0, frame.Blend);

    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    DepthScratch.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const KvParticleKind kind = particles.Kind(i);
        if ((kind != KvParticleKind::Streak && kind != KvParticleKind::Billboard) || !particles.IsDrawable(i))
            continue;
        const KvCVec3D c = particles.DrawnCentre(i);
        // A centre out of any range (a file's huge or broken numbers) has
        // no depth to sort by; it goes first, so the order stays a strict one.
        float z = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
        if (std::isnan(z))
            z = -std::numeric_limits<float>::infinity();
        DepthScratch.push_back({z, static_cast<std::uint32_t>(i)});
    }
    // The eye looks down -z: the most negative depth is the farthest.
    std::sort(DepthScratch.begin(), DepthScratch.end(), [](const DepthKey &a, const DepthKey &b) {
        return a.Depth < b.Depth || (a.Depth == b.Depth && a.Index < b.Index);
    });
    OrderScratch.resize(DepthScratch.size());
    for (std::size_t k = 0; k < DepthScratch.size(); ++k)
        OrderScratch[k] = DepthScratch[k].Index;
    const Sequence sorted{OrderScratch.data(), OrderScratch.size()};
    std::size_t k = 0;
    while (k < sorted.Count)
        k = DrawRun(particles, sorted, k, frame.Blend);
}

std::size_t KvParticleRenderer::DrawRun(const KvParticleStore &particles, const Sequence &sequence,
                                       std::size_t first, KvBlendMode blend)
{
    const std::size_t head = sequence[first];
    const KvParticleKind kind = particles.Kind(head);
    const bool premultiply = blend == KvBlendMode::Premultiplied;
    const int blendNumber = static_cast<int>(blend);

    // Walks the run, handing every particle with something to draw to
    // `write`; answers the place after the run.
    const auto walk = [&](auto &&write) {
        std::size_t i = first;
        for (; i < sequence.Count && SameRun(particles, head, sequence[i]); ++i) {
            const std::size_t p = sequence[i];
            if (particles.IsDrawable(p))
                write(p);
        }
        return i;
    };

    switch (kind) {
    case KvParticleKind::None: {
        // Drawn as nothing.
        return walk([](std::size_t) {});
    }
    case KvParticleKind::Point: {
        // A point changes no state but the current colour, which it leaves
        // at its own: so does the run, with its last point's.
        unsigned char last[4] = {0, 0, 0, 0};
        bool any = false;
        std::size_t next = first;
        {
            AttribScope scope(false);
            BatchSink<PlainVertex> sink(PlainScratch, 1, GL_C4UB_V3F, GL_POINTS);
            next = walk([&](std::size_t p) {
                PlainVertex *out = sink.Next();
                particles.ColourBytes(p, out->rgba);
                // Same place as the vertex P + V drawn after translating by P.
                Place(out->x, out->y, out->z, particles.DrawnCentre(p));
                std::copy(out->rgba, out->rgba + 4, last);
                any = true;
            });
            sink.Flush();
        }
        if (any)
            glColor4ubv(last);
        return next;
    }
    case KvParticleKind::Streak: {
        AttribScope scope(true);
        KvCParticule::SetStreakState(blendNumber);
        BatchSink<PlainVertex> sink(PlainScratch, 2, GL_C4UB_V3F, GL_LINES);
        const std::size_t next = walk([&](std::size_t p) {
            KvCVec3D p0;
            KvCVec3D p1;
            particles.StreakEnds(p, particles.CurrentSize(p), p0, p1);
            unsigned char rgba[4];
            particles.ColourBytes(p, rgba);
            if (premultiply)
                KvCParticule::PremultiplyColour(rgba);
            // A streak is drawn in the frame translated to its first end.
            PlainVertex *out = sink.Next();
            const KvCVec3D ends[2] = {p0 + p0, p0 + p1};
            for (int k = 0; k < 2; ++k) {
                std::copy(rgba, rgba + 4, out[k].rgba);
                Place(out[k].x, out[k].y, out[k].z, ends[k]);
            }
        });
        sink.Flush();
        return next;
    }
    case KvParticleKind::Billboard:
        break;
    }

    KvCVec3D right;
    KvCVec3D up;
    ViewAxes(right, up);
    const int texture = particles.Texture[head];
    const KvParticleLook &look = particles.Look;
    // Under additive blending a billboard is drawn as its texture's outline
    // when one is known and pays: the same picture from fewer fragments.
    const KvTextureOutline *outline = nullptr;
    if (blend == KvBlendMode::Additive)
        outline = KvTextureOutlines::Find(texture);
    if (outline != nullptr && !look.HasFlipbook() && !outline->Pays())
        outline = nullptr;
    // A flipbook's cells each have their outline; measured on first use.
    const std::vector<KvTextureOutline> *cells = nullptr;
    if (outline != nullptr && look.HasFlipbook())
        cells = &KvTextureOutlines::Cells(static_cast<GLuint>(texture), look.Columns(), look.Rows());
    AttribScope scope(true);
    KvCParticule::SetBillboardState(texture, blendNumber);
    const KvFlipbookSampling sampling(look);
    // The square's axes, turned by the particle's turn when it has one.
    const auto axes = [&](std::size_t p, KvCVec3D &r, KvCVec3D &u) {
        KvParticleMath::TurnedAxes(right, up, particles.Turn(p), r, u);
    };
    if (outline == nullptr) {
        BatchSink<TexturedVertex> sink(TexturedScratch, 4, GL_T2F_C4UB_V3F, GL_QUADS);
        const std::size_t next = walk([&](std::size_t p) {
            const KvCVec3D t = particles.PathPoint(p);
            KvCVec3D r;
            KvCVec3D u;
            axes(p, r, u);
            KvCVec3D c[4];
            KvParticleMath::BillboardCorners(particles.Position[p], r, u, particles.CurrentSize(p), c);
            float st[4][2];
            sampling.Corners(look, look.HasFlipbook() ? particles.Frame(p) : 0, st);
            unsigned char rgba[4];
            particles.ColourBytes(p, rgba);
            if (premultiply)
                KvCParticule::PremultiplyColour(rgba);
            TexturedVertex *out = sink.Next();
            for (int k = 0; k < 4; ++k) {
                out[k].s = st[k][0];
                out[k].t = st[k][1];
                std::copy(rgba, rgba + 4, out[k].rgba);
                // Same place as a corner drawn after translating by t.
                Place(out[k].x, out[k].y, out[k].z, t + c[k]);
            }
        });
        sink.Flush();
        return next;
    }

    // Each sprite's shape: corners in texture coordinates, and where each
    // lies across and up the square (-1 to 1), as the square's corners do.
    using Shape = SpriteShape;
    const auto shapeOf = [](const KvTextureOutline &o, const float cell[4][2], float insetS, float insetT) {
        // Cell coordinates x (0..1 across the whole cell) to the square's:
        // the square shows the cell less its inset.
        Shape shape;
        shape.Count = o.Count;
        const float spanS = cell[1][0] - cell[0][0];
        const float spanT = cell[3][1] - cell[0][1];
        for (std::size_t c = 0; c < o.Count; ++c) {
            float q[2] = {o.Uv[c][0], o.Uv[c][1]};
            if (insetS != 0.0f || insetT != 0.0f) {
                const float wholeS = spanS + 2.0f * insetS;
                const float wholeT = spanT + 2.0f * insetT;
                q[0] = std::clamp((q[0] * wholeS - insetS) / spanS, 0.0f, 1.0f);
                q[1] = std::clamp((q[1] * wholeT - insetT) / spanT, 0.0f, 1.0f);
            }
            shape.St[c][0] = cell[0][0] + q[0] * spanS;
            shape.St[c][1] = cell[0][1] + q[1] * spanT;
            shape.Across[c] = 2.0f * q[0] - 1.0f;
            shape.Upward[c] = 2.0f * q[1] - 1.0f;
        }
        return shape;
    };
    // Without a flipbook, one shape for every sprite; with one, a shape per
    // frame (the cell's outline where it pays, else its square), each made
    // up to 8 corners by repeating its last, which adds triangles of no area.
    std::vector<Shape> &shapes = ShapeScratch;
    std::vector<unsigned char> &made = ShapeMade;
    const std::size_t frames = look.HasFlipbook() ? static_cast<std::size_t>(look.Frames()) : 1;
    shapes.assign(frames, Shape{});
    made.assign(frames, 0);
    const auto shapeFor = [&](int frame) -> const Shape & {
        const std::size_t f = static_cast<std::size_t>(frame);
        if (!made[f]) {
            made[f] = 1;
            float st[4][2];
            sampling.Corners(look, frame, st);
            if (cells == nullptr) {
                shapes[f] = shapeOf(*outline, st, 0.0f, 0.0f);
            } else {
                KvTextureOutline o = (*cells)[f];
                if (o.Count != 0 && !o.Pays()) {
                    o.Count = 4;
                    const float square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    std::copy(&square[0][0], &square[0][0] + 8, &o.Uv[0][0]);
                }
                Shape shape = shapeOf(o, st, sampling.InsetU(), sampling.InsetV());
                if (shape.Count == 0) {
                    // Nothing of the cell shows: every corner at the centre.
                    shape.St[0][0] = shape.St[0][1] = 0.5f;
                    shape.Across[0] = shape.Upward[0] = 0.0f;
                    shape.Count = 1;
                }
                for (std::size_t c = shape.Count; c < 8; ++c) {
                    shape.St[c][0] = shape.St[shape.Count - 1][0];
                    shape.St[c][1] = shape.St[shape.Count - 1][1];
                    shape.Across[c] = shape.Across[shape.Count - 1];
                    shape.Upward[c] = shape.Upward[shape.Count - 1];
                }
                shape.Count = 8;
                shapes[f] = shape;
            }
        }
        return shapes[f];
    };

    // The outline as a fan of triangles from its first corner; the indices
    // are the same for every particle's corners.
    const std::size_t corners = cells != nullptr ? 8 : outline->Count;
    if (corners < 3)
        return walk([](std::size_t) {});  // nothing of the texture shows
    const std::size_t perSprite = (corners - 2) * 3;
    OutlineIndices.resize(BatchParticles * perSprite);
    for (std::size_t k = 0, n = 0; k < BatchParticles; ++k) {
        const auto base = static_cast<unsigned int>(k * corners);
        for (std::size_t c = 1; c + 1 < corners; ++c) {
            OutlineIndices[n++] = base;
            OutlineIndices[n++] = base + static_cast<unsigned int>(c);
            OutlineIndices[n++] = base + static_cast<unsigned int>(c + 1);
        }
    }
    BatchSink<TexturedVertex> sink(TexturedScratch, corners, GL_T2F_C4UB_V3F, GL_TRIANGLES, &OutlineIndices,
                                   perSprite);
    const std::size_t next = walk([&](std::size_t p) {
        const Shape &shape = shapeFor(cells != nullptr ? particles.Frame(p) : 0);
        const KvCVec3D centre = particles.DrawnCentre(p);
        const float s = particles.CurrentSize(p);
        KvCVec3D turnedRight;
        KvCVec3D turnedUp;
        axes(p, turnedRight, turnedUp);
        const KvCVec3D r = turnedRight * s;
        const KvCVec3D u = turnedUp * s;
        unsigned char rgba[4];
        particles.ColourBytes(p, rgba);
        TexturedVertex *out = sink.Next();
        for (std::size_t c = 0; c < corners; ++c) {
            out[c].s = shape.St[c][0];
            out[c].t = shape.St[c][1];
            std::copy(rgba, rgba + 4, out[c].rgba);
            Place(out[c].x, out[c].y, out[c].z, centre + r * shape.Across[c] + u * shape.Upward[c]);
        }
    });
    sink.Flush();
    return next;
}
