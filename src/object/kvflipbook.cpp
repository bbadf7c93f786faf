// Flipbook sampling: the inset and the levels of a sheet's texture.
#include "object/kvflipbook.h"

#include "object/kvparticlemath.h"

#ifndef GL_TEXTURE_MAX_LEVEL
#define GL_TEXTURE_MAX_LEVEL 0x813D
#endif

namespace {

// A cell narrower than this at a level is no longer a picture of its own.
constexpr int LeastCellTexels = 8;

}  // namespace

int KvFlipbookSampling::LastWholeLevel(const int (*sizes)[2], int levels, int columns, int rows)
{
    int last = 0;
    for (int k = 1; k < levels; ++k) {
        const int w = sizes[k][0];
        const int h = sizes[k][1];
        // Each level must halve the one before exactly, so that its texels
        // are the cell's own texels averaged, and the cells must fall on
        // texel edges with enough texels to stay apart.
        const bool halves = w * 2 == sizes[k - 1][0] && h * 2 == sizes[k - 1][1];
        const bool aligned = w % columns == 0 && h % rows == 0;
        if (!halves || !aligned || w / columns < LeastCellTexels || h / rows < LeastCellTexels)
            break;
        last = k;
    }
    return last;
}

int KvFlipbookSampling::ReadLevels(int sizes[16][2])
{
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    const bool mipmapped = minFilter != GL_NEAREST && minFilter != GL_LINEAR;
    int levels = 0;
    for (int k = 0; k < 16; ++k) {
        GLint w = 0;
        GLint h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, k, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, k, GL_TEXTURE_HEIGHT, &h);
        if (w <= 0 || h <= 0)
            break;
        sizes[k][0] = w;
        sizes[k][1] = h;
        ++levels;
        if (!mipmapped || (w == 1 && h == 1))
            break;
    }
    return levels;
}

KvFlipbookSampling::KvFlipbookSampling(const KvParticleLook &look)
{
    if (!look.HasFlipbook())
        return;
    int sizes[16][2] = {};
    const int levels = ReadLevels(sizes);
    if (levels == 0)
        return;
    const int last = LastWholeLevel(sizes, levels, look.Columns(), look.Rows());
    m_fInsetU = 0.5f / static_cast<float>(sizes[last][0]);
    m_fInsetV = 0.5f / static_cast<float>(sizes[last][1]);
    if (levels > 1) {
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &m_nMaxLevel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, last);
        m_bRestore = true;
    }
}

KvFlipbookSampling::~KvFlipbookSampling()
{
    if (m_bRestore)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, m_nMaxLevel);
}

void KvFlipbookSampling::Corners(const KvParticleLook &look, int frame, float st[4][2]) const
{
    KvParticleMath::FlipCorners(look, frame, m_fInsetU, m_fInsetV, st);
}
