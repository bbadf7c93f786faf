// COverlayFont: the overlay's 12-point Helvetica as a texture of its glyphs.
//
// GLUT draws bitmap text one glBitmap a character, and a driver turns each
// into a draw of its own, with the upload of the glyph between them. In a
// software driver every line then waits for the frame drawn so far: in a
// light effect the three lines of the overlay cost as much as the particles.
// The glyphs are therefore drawn once through GLUT, copied into a texture,
// and every later line is one batch of textured squares, pixel for pixel the
// picture GLUT would have drawn.
#pragma once

class COverlayFont {
public:
    COverlayFont() = default;
    // One texture name in one context: not to be shared by copies.
    COverlayFont(const COverlayFont &) = delete;
    COverlayFont &operator=(const COverlayFont &) = delete;

    // Text in 12-point Helvetica with its first character's baseline at
    // window pixel (x, y) of the current viewport (origin top left), colour
    // (r, g, b) added to what is behind it; every attribute is restored. The
    // same picture as DrawScreenTextColor. The first call with bitmap fonts
    // at hand, while drawing to the screen (not feedback or selection) in a
    // viewport at least AtlasWidth x AtlasHeight, makes the texture. Text with
    // a character outside the printable ASCII range, or before the texture
    // exists, is drawn by GLUT.
    void Draw(float x, float y, float r, float g, float b, const char *text);

    // Frees the texture (its context current). Harmless when there is none.
    void Release();
    bool IsBuilt() const { return m_nTexture != 0; }
    unsigned int Texture() const { return m_nTexture; }

    // The glyphs' texture: 16 by 6 cells of 16 by 20 pixels, characters 32
    // to 127 in reading order.
    static constexpr int Columns = 16;
    static constexpr int CellWidth = 16;
    static constexpr int CellHeight = 20;
    static constexpr int AtlasWidth = 256;
    static constexpr int AtlasHeight = 128;
    static constexpr int FirstChar = 32;
    static constexpr int LastChar = 126;
    // Where a glyph's pen stands in its cell: room to its left and above its
    // baseline for the widest and tallest of the font's printable glyphs.
    static constexpr int PenX = 3;
    static constexpr int Baseline = 15;

private:
    bool Build();

    unsigned int m_nTexture = 0;
    bool m_bCannotBuild = false;
    int m_Advance[LastChar + 1] = {};
};
