// Texture outlines: an eight-direction bounding octagon of the texels that
// show, clipped to the texture square.
#include "object/kvtextureoutline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>

#include "object/kvflipbook.h"

namespace {

// The eight directions the octagon's edges face, as (du, dv) of unit-free
// lengths: across, diagonal, up, ... counter-clockwise.
constexpr float Directions[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

std::unordered_map<GLuint, KvTextureOutline> &Outlines()
{
    static std::unordered_map<GLuint, KvTextureOutline> outlines;
    return outlines;
}

// Clips a convex polygon by the half-plane a*u + b*v <= c.
std::vector<std::array<double, 2>> Clip(const std::vector<std::array<double, 2>> &in, double a, double b, double c)
{
    std::vector<std::array<double, 2>> out;
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto &p = in[i];
        const auto &q = in[(i + 1) % n];
        const double dp = a * p[0] + b * p[1] - c;
        const double dq = a * q[0] + b * q[1] - c;
        if (dp <= 0)
            out.push_back(p);
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            const double t = dp / (dp - dq);
            out.push_back({p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])});
        }
    }
    return out;
}

// Gathers the extent of showing texels along the eight directions.
class Extent {
public:
    Extent() { std::fill(std::begin(m_most), std::end(m_most), -std::numeric_limits<double>::infinity()); }

    // A rectangle of texture space that a showing texel reaches.
    void Add(double u0, double v0, double u1, double v1)
    {
        // Only the part inside the square is drawn.
        u0 = std::max(u0, 0.0);
        v0 = std::max(v0, 0.0);
        u1 = std::min(u1, 1.0);
        v1 = std::min(v1, 1.0);
        if (u0 >= u1 || v0 >= v1)
            return;
        m_any = true;
        const double corners[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        for (int d = 0; d < 8; ++d)
            for (const auto &c : corners)
                m_most[d] = std::max(m_most[d], Directions[d][0] * c[0] + Directions[d][1] * c[1]);
    }

    KvTextureOutline Outline() const
    {
        KvTextureOutline outline;
        if (!m_any)
            return outline;
        std::vector<std::array<double, 2>> polygon = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int d = 0; d < 8 && !polygon.empty(); ++d)
            polygon = Clip(polygon, Directions[d][0], Directions[d][1], m_most[d]);
        // Corners closer than a millionth are one corner.
        std::vector<std::array<double, 2>> corners;
        for (const auto &p : polygon) {
            if (corners.empty() || std::hypot(p[0] - corners.back()[0], p[1] - corners.back()[1]) > 1e-6)
                corners.push_back(p);
        }
        while (corners.size() > 1 &&
               std::hypot(corners.front()[0] - corners.back()[0], corners.front()[1] - corners.back()[1]) <= 1e-6)
            corners.pop_back();
        if (corners.size() < 3 || corners.size() > 8)
            return outline;
        outline.Count = corners.size();
        double area = 0;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const auto &p = corners[i];
            const auto &q = corners[(i + 1) % corners.size()];
            area += p[0] * q[1] - q[0] * p[1];
        }
        outline.Area = static_cast<float>(area / 2);
        // Rounded to float: a corner moves by far less than the texel of
        // margin around each showing texel, in which its weight is near 0.
        for (std::size_t i = 0; i < corners.size(); ++i)
            for (int k = 0; k < 2; ++k)
                outline.Uv[i][k] = std::clamp(static_cast<float>(corners[i][k]), 0.0f, 1.0f);
        return outline;
    }

private:
    double m_most[8];
    bool m_any = false;
};

// Calls reach(u0, v0, u1, v1, u, v) for each showing texel of one image
// (one mipmap level) with the box, in texture units, that the texel shows
// in (linear filtering blends a texel into every sample less than a texel
// from its centre: one texel further on each side) and its centre.
template <typename Reach>
void ForEachShowingTexel(const unsigned char *rgba, int width, int height, Reach reach)
{
    const double du = 1.0 / width;
    const double dv = 1.0 / height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char *t = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
            if ((t[0] == 0 && t[1] == 0 && t[2] == 0) || t[3] == 0)
                continue;
            reach((x - 1) * du, (y - 1) * dv, (x + 2) * du, (y + 2) * dv, (x + 0.5) * du, (y + 0.5) * dv);
        }
    }
}

// Adds the showing texels of one image (one mipmap level).
void AddLevel(Extent &extent, const unsigned char *rgba, int width, int height, bool wraps)
{
    ForEachShowingTexel(rgba, width, height, [&](double u0, double v0, double u1, double v1, double, double) {
        for (int wu = -1; wu <= 1; ++wu) {
            for (int wv = -1; wv <= 1; ++wv) {
                if (!wraps && (wu != 0 || wv != 0))
                    continue;
                extent.Add(u0 + wu, v0 + wv, u1 + wu, v1 + wv);
            }
        }
    });
}

// Cell outlines, by texture, columns and rows.
std::map<std::tuple<GLuint, int, int>, std::vector<KvTextureOutline>> &CellOutlines()
{
    static std::map<std::tuple<GLuint, int, int>, std::vector<KvTextureOutline>> cells;
    return cells;
}

void ForgetCells(GLuint texture)
{
    auto &cells = CellOutlines();
    for (auto it = cells.begin(); it != cells.end();)
        it = std::get<0>(it->first) == texture ? cells.erase(it) : std::next(it);
}

// Adds the showing texels of one level to each cell's extent, in the cell's
// own coordinates: cell (column, row from the picture's top) spans
// u = column / columns .. (column + 1) / columns and, since texture row 0 is
// the picture's bottom, v = 1 - (row + 1) / rows .. 1 - row / rows.
void AddCells(std::vector<Extent> &extents, const unsigned char *rgba, int width, int height, int columns, int rows)
{
    ForEachShowingTexel(rgba, width, height, [&](double u0, double v0, double u1, double v1, double tu, double tv) {
        const int c0 = std::max(0, static_cast<int>(std::floor(u0 * columns)));
        const int c1 = std::min(columns - 1, static_cast<int>(std::floor(u1 * columns)));
        const int r0 = std::max(0, static_cast<int>(std::floor((1.0 - v1) * rows)));
        const int r1 = std::min(rows - 1, static_cast<int>(std::floor((1.0 - v0) * rows)));
        for (int row = r0; row <= r1; ++row) {
            for (int column = c0; column <= c1; ++column) {
                // Only texels of the cell itself count: a neighbour's never
                // reach a sample taken inside the cell's inset.
                const double cu0 = static_cast<double>(column) / columns;
                const double cv0 = 1.0 - static_cast<double>(row + 1) / rows;
                if (tu < cu0 || tu > cu0 + 1.0 / columns || tv < cv0 || tv > cv0 + 1.0 / rows)
                    continue;
                extents[static_cast<std::size_t>(row) * columns + column].Add(
                    (u0 - cu0) * columns, (v0 - cv0) * rows, (u1 - cu0) * columns, (v1 - cv0) * rows);
            }
        }
    });
}

}  // namespace

namespace KvTextureOutlines {

std::vector<KvTextureOutline> CellsFromPixels(const unsigned char *rgba, int width, int height, int columns,
                                              int rows)
{
    std::vector<Extent> extents(static_cast<std::size_t>(std::max(columns, 1)) * std::max(rows, 1));
    if (rgba != nullptr && width > 0 && height > 0 && columns > 0 && rows > 0)
        AddCells(extents, rgba, width, height, columns, rows);
    std::vector<KvTextureOutline> outlines;
    outlines.reserve(extents.size());
    for (const Extent &e : extents)
        outlines.push_back(e.Outline());
    return outlines;
}

const std::vector<KvTextureOutline> &Cells(GLuint texture, int columns, int rows)
{
    auto &cells = CellOutlines();
    const auto key = std::make_tuple(texture, columns, rows);
    if (const auto found = cells.find(key); found != cells.end())
        return found->second;
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    int sizes[16][2] = {};
    const int levels = KvFlipbookSampling::ReadLevels(sizes);
    const int last = levels > 0 ? KvFlipbookSampling::LastWholeLevel(sizes, levels, columns, rows) : -1;
    std::vector<Extent> extents(static_cast<std::size_t>(columns) * rows);
    std::vector<unsigned char> pixels;
    for (int level = 0; level <= last; ++level) {
        pixels.resize(static_cast<std::size_t>(sizes[level][0]) * sizes[level][1] * 4);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        AddCells(extents, pixels.data(), sizes[level][0], sizes[level][1], columns, rows);
    }
    glPopClientAttrib();
    glPopAttrib();
    std::vector<KvTextureOutline> outlines;
    outlines.reserve(extents.size());
    for (const Extent &e : extents) {
        KvTextureOutline outline = e.Outline();
        if (last < 0) {
            // Nothing uploaded: the square, as for a whole texture.
            outline.Count = 4;
            outline.Area = 1;
            const float square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            std::copy(&square[0][0], &square[0][0] + 8, &outline.Uv[0][0]);
        }
        outlines.push_back(outline);
    }
    return cells[key] = std::move(outlines);
}

KvTextureOutline FromPixels(const unsigned char *rgba, int width, int height, bool wraps)
{
    Extent extent;
    if (rgba != nullptr && width > 0 && height > 0)
        AddLevel(extent, rgba, width, height, wraps);
    return extent.Outline();
}

const KvTextureOutline &Measure(GLuint texture)
{
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    GLint minFilter = 0;
    GLint wrapS = 0;
    GLint wrapT = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    // Clamping blends edge texels with the border colour, which is black
    // unless someone set another: only repeating reaches across.
    const bool wraps = wrapS == GL_REPEAT || wrapT == GL_REPEAT;
    const bool mipmapped = minFilter != GL_NEAREST && minFilter != GL_LINEAR;
    Extent extent;
    std::vector<unsigned char> pixels;
    bool complete = true;
    for (GLint level = 0;; ++level) {
        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        if (width <= 0 || height <= 0) {
            complete = level > 0;
            break;
        }
        pixels.resize(static_cast<std::size_t>(width) * height * 4);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        AddLevel(extent, pixels.data(), width, height, wraps);
        if (!mipmapped || (width == 1 && height == 1))
            break;
    }
    glPopClientAttrib();
    glPopAttrib();
    KvTextureOutline outline = extent.Outline();
    if (!complete) {
        // Nothing uploaded: the square, as before.
        outline.Count = 4;
        outline.Area = 1;
        const float square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        std::copy(&square[0][0], &square[0][0] + 8, &outline.Uv[0][0]);
    }
    ForgetCells(texture);
    return Outlines()[texture] = outline;
}

void Forget(GLuint texture)
{
    Outlines().erase(texture);
    ForgetCells(texture);
}

const KvTextureOutline *Find(int texture)
{
    if (texture < 0)
        return nullptr;
    const auto found = Outlines().find(static_cast<GLuint>(texture));
    return found == Outlines().end() ? nullptr : &found->second;
}

}  // namespace KvTextureOutlines
