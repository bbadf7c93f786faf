// The part of a texture that can show under additive blending: the smallest
// octagon (edges across, up and along both diagonals, in texture space)
// around every texel that is not black, widened by what the texture's
// filtering and wrapping reach. A black texel adds nothing to an additive
// sprite, so drawing the sprite as this octagon rather than as its whole
// square gives the same picture and leaves the rasteriser fewer fragments.
//
// Outlines are measured once per texture upload, from what OpenGL holds (all
// mipmap levels the texture's filter reads), and kept by texture name.
// Whoever uploads a sprite texture measures it; a texture nobody measured is
// drawn as its full square.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <vector>

struct KvTextureOutline {
    // Corners in texture coordinates (0..1), counter-clockwise; 3 to 8 of
    // them. None: nothing in the texture shows. The full square is 4.
    std::size_t Count = 0;
    float Uv[8][2] = {};
    // Its area, the whole square being 1.
    float Area = 0;

    // Whether drawing sprites as this outline pays. A software rasteriser
    // works on blocks of pixels, and the outline's six thin triangles leave
    // more blocks partly covered than the square's two: measured with Mesa's
    // llvmpipe at 730 x 650 (bench/fill_bench.cpp), a round glow whose
    // octagon covers 84 % of the square drew 15-20 % slower as octagons,
    // a small spark covering 6 % drew in a fifth of the time. Half the
    // square lies safely between.
    bool Pays() const { return Count == 0 || Area <= 0.5f; }
};

namespace KvTextureOutlines {

// The outline of the texture's pixels as given (RGBA bytes, rows of `width`
// from texture row 0), with each texel widened by one texel on each side
// (linear filtering) and across the edges when `wraps` (repeating texture).
// A texel shows when its colour is not black and its alpha is not 0
// (`hasAlpha`: else alpha is taken as 1).
KvTextureOutline FromPixels(const unsigned char *rgba, int width, int height, bool wraps);

// Measures the texture of that name from OpenGL (needs its context
// current) and keeps the outline until the next Measure or Forget of that
// name. Answers the outline.
const KvTextureOutline &Measure(GLuint texture);
// Drops what is known of a texture (its name is about to be deleted).
void Forget(GLuint texture);
// The outline measured for the texture, or null.
const KvTextureOutline *Find(int texture);

// The outline of every cell of a flipbook grid on the texture (frames in
// reading order, KvParticleMath::FlipCorners), each in the cell's own
// coordinates (0..1 across the cell), from the levels a flipbook draws
// with (KvFlipbookSampling); nothing of a neighbouring cell counts, as none
// of it is sampled. Measured on first asking (needs the texture's context
// current) and kept until the next Measure or Forget of the texture.
const std::vector<KvTextureOutline> &Cells(GLuint texture, int columns, int rows);
// The same from pixels as given (one level, no wrapping), for tests.
std::vector<KvTextureOutline> CellsFromPixels(const unsigned char *rgba, int width, int height, int columns,
                                              int rows);

}  // namespace KvTextureOutlines
