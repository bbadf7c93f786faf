// The sample effects' recipes. Distances are scene units (the preview's
// floor lies at y = -0.5 and spans -10..10), times are ticks; the comments
// give the values the positions stand for.
#include "pyrelabsamples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "pyrelabrows.h"

const std::vector<CPyrelabSample> &PyrelabSamples()
{
    static const std::vector<CPyrelabSample> samples = {
        {"fire.part", "Fire: a flickering flame rising from a small disc", 7, 3, PyrelabGlowTextureName,
         {
             {"Emission range", 4},        // disc radius 0.4
             {"Emission rate", 12},
             {"Max particles", 1000},
             {"Max L", 36}, {"Min L", 20},
             {"Max S", 8}, {"Min S", 5},   // 0.8 .. 0.5
             {"Max G (growth)", 400}, {"Min G (growth)", 100},  // 40% .. 10% at death
             {"Max R", 255}, {"Min R", 255},
             {"Max G (colour)", 150}, {"Min G (colour)", 70},
             {"Max B", 20}, {"Min B", 0},
             {"Max T", 255}, {"Min T", 150},
             {"Velocity Max Y", 0},
             {"Gravity Max X", 15}, {"Gravity Min X", -15},     // flicker sideways
             {"Gravity Max Z", 15}, {"Gravity Min Z", -15},
             {"Gravity Max Y", -30}, {"Gravity Min Y", -50},    // rises faster and faster
         }},
        {"smoke.part", "Smoke: slow grey puffs that swell and drift with the wind", 7, 3, PyrelabGlowTextureName,
         {
             {"Emission range", 4},
             {"Emission rate", 2},
             {"Max particles", 400},
             {"Max L", 140}, {"Min L", 90},
             {"Max S", 4}, {"Min S", 3},
             {"Max G (growth)", 3000}, {"Min G (growth)", 2000},  // ends 2 to 3 times larger
             {"Max R", 190}, {"Min R", 150},
             {"Max G (colour)", 190}, {"Min G (colour)", 150},
             {"Max B", 200}, {"Min B", 160},
             {"Max T", 110}, {"Min T", 60},
             {"Velocity Max Y", 1}, {"Velocity Min Y", 0},
             {"Gravity Max X", -2}, {"Gravity Min X", -8},      // wind towards +x
             {"Gravity Max Y", -3}, {"Gravity Min Y", -6},
             {"Gravity Max Z", 2}, {"Gravity Min Z", -2},
         }},
        {"snow.part", "Snow: flakes falling from a square cloud above the floor", 4, 3, PyrelabGlowTextureName,
         {
             {"Position Max X", -40}, {"Position Max Y", 40}, {"Position Max Z", -40},  // (-4, 4, -4)
             {"Position Min X", 40}, {"Position Min Y", 40}, {"Position Min Z", 40},    // (4, 4, 4)
             {"Emission rate", 6},
             {"Max particles", 900},
             {"Max L", 130}, {"Min L", 100},
             {"Max S", 2}, {"Min S", 1},
             {"Max G (growth)", 1000}, {"Min G (growth)", 1000},  // keeps its size
             {"Max R", 255}, {"Min R", 225},
             {"Max G (colour)", 255}, {"Min G (colour)", 235},
             {"Max B", 255}, {"Min B", 255},
             {"Max T", 255}, {"Min T", 160},
             {"Velocity Max Y", 0},
             {"Gravity Max Y", 10}, {"Gravity Min Y", 8},      // falls about 4 units in 100 ticks
             {"Gravity Max X", 3}, {"Gravity Min X", -3},
             {"Gravity Max Z", 3}, {"Gravity Min Z", -3},
         }},
        {"fountain.part", "Fountain: water thrown up from one point, falling back in an arc", 1, 3, PyrelabGlowTextureName,
         {
             {"Position Max Y", -5},                          // at the floor
             {"Emission rate", 12},
             {"Max particles", 1000},
             {"Max L", 60}, {"Min L", 45},
             {"Max S", 2}, {"Min S", 1},
             {"Max G (growth)", 1500}, {"Min G (growth)", 800},
             {"Max R", 160}, {"Min R", 60},
             {"Max G (colour)", 210}, {"Min G (colour)", 150},
             {"Max B", 255}, {"Min B", 230},
             {"Max T", 255}, {"Min T", 150},
             {"Velocity Max Y", 3}, {"Velocity Min Y", 2},     // 0.3 .. 0.2 per tick up
             {"Gravity Max Y", 100}, {"Gravity Min Y", 100},  // peak about 3 units up
             {"Gravity Max X", 25}, {"Gravity Min X", -25},   // opens out as it falls
             {"Gravity Max Z", 25}, {"Gravity Min Z", -25},
         }},
        {"spiral.part", "Spiral: a helix of sparks wound round a circle", 6, 3, PyrelabGlowTextureName,
         {
             {"Emission range", 20},        // radius 2
             {"Angular speed", 12},         // degrees per particle
             {"Emission rate", 2},
             {"Max particles", 500},
             {"Max L", 120}, {"Min L", 110},
             {"Max S", 3}, {"Min S", 2},
             {"Max G (growth)", 200}, {"Min G (growth)", 100},
             {"Max R", 255}, {"Min R", 120},
             {"Max G (colour)", 120}, {"Min G (colour)", 40},
             {"Max B", 255}, {"Min B", 200},
             {"Max T", 255}, {"Min T", 200},
             {"Velocity Max Y", 0},
             {"Gravity Max Y", -3}, {"Gravity Min Y", -3},    // drifts slowly upwards
         }},
    };
    return samples;
}

void ApplyPyrelabSample(const CPyrelabSample &sample, KvCSystemeParticule &system)
{
    ApplyEditorStartValues(system);
    system.SetTypeEmmeteur(sample.nEmitter);
    system.SetParticuleType(sample.nParticleType);
    system.SetTextureName(sample.pszTexture);
    for (const auto &[pszName, nPos] : sample.Positions) {
        const CPyrelabRow *pRow = nullptr;
        for (const CPyrelabRow &row : PyrelabRows) {
            if (std::string(row.pszName) == pszName)
                pRow = &row;
        }
        if (pRow == nullptr)
            throw std::invalid_argument(std::string("no editor row named ") + pszName);
        if (nPos < pRow->nMin || nPos > pRow->nMax)
            throw std::invalid_argument(std::string("position out of range for ") + pszName);
        pRow->SetIn(system, PyrelabRowValue(*pRow, nPos));
    }
}

std::string PyrelabGlowBitmap()
{
    constexpr int Side = 64;
    constexpr int RowBytes = Side * 3;  // a multiple of 4: no row padding
    constexpr std::uint32_t PixelBytes = RowBytes * Side;
    constexpr std::uint32_t HeaderBytes = 14 + 40;
    std::string bmp;
    auto u16 = [&bmp](std::uint32_t v) {
        bmp.push_back(static_cast<char>(v & 0xFF));
        bmp.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    auto u32 = [&u16](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    bmp += "BM";
    u32(HeaderBytes + PixelBytes);
    u32(0);
    u32(HeaderBytes);
    u32(40);            // BITMAPINFOHEADER
    u32(Side);
    u32(Side);          // positive: bottom row first
    u16(1);
    u16(24);
    u32(0);             // no compression
    u32(PixelBytes);
    u32(2835);          // 72 dpi
    u32(2835);
    u32(0);
    u32(0);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const double dx = (x + 0.5 - Side / 2.0) / (Side / 2.0);
            const double dy = (y + 0.5 - Side / 2.0) / (Side / 2.0);
            const double fade = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy));
            const auto level = static_cast<char>(std::lround(255.0 * fade * fade));
            bmp.append(3, level);
        }
    }
    return bmp;
}
