// Sampling one cell of a flipbook texture without its neighbours showing.
// Texture coordinates are moved in by half a texel of the coarsest mipmap
// level the drawing may read, and the texture is held to the levels in
// which every cell is still whole (its edges on texel edges, at least 8
// texels a side): a filtered sample then never reaches another cell, at any
// distance. Needs the current OpenGL context; the texture is the one bound.
#pragma once

#include <GL/gl.h>

#include "object/kvparticlelook.h"

class KvFlipbookSampling {
public:
    // Measures the bound texture for the look's grid and holds it to the
    // usable levels until destroyed. Without a flipbook it does nothing.
    explicit KvFlipbookSampling(const KvParticleLook &look);
    ~KvFlipbookSampling();
    KvFlipbookSampling(const KvFlipbookSampling &) = delete;
    KvFlipbookSampling &operator=(const KvFlipbookSampling &) = delete;

    float InsetU() const { return m_fInsetU; }
    float InsetV() const { return m_fInsetV; }
    // The texture's corners for frame `frame`, in drawing order.
    void Corners(const KvParticleLook &look, int frame, float st[4][2]) const;

    // The last level in which the grid's cells stay whole, for a texture of
    // these level sizes (width and height of levels 0, 1, ..., `levels` of
    // them; a texture read without mipmaps has one).
    static int LastWholeLevel(const int (*sizes)[2], int levels, int columns, int rows);
    // The levels the bound texture's filter reads and their sizes (at most 16).
    static int ReadLevels(int sizes[16][2]);

private:
    float m_fInsetU = 0.0f;
    float m_fInsetV = 0.0f;
    bool m_bRestore = false;
    GLint m_nMaxLevel = 1000;
};
