// The sample effects' recipes. Distances are scene units (the preview's
// floor lies at y = -0.5 and spans -10..10), times are ticks; the comments
// give the values the positions stand for. Every particle shows at twice its
// birth point (a sprite at its birth point plus its path from there), and the
// editor's emitter outline shows that same place: an emitter at height 0.8
// shows its sprites, and its outline, at 1.6, a circle of radius 0.8 as one
// of 1.6; the comments say where the sprites show. Random ranges of real
// values cover their whole span, however wide.
//
// Each sample is made to read as its name at a glance: one texture drawn
// for it by scripts/make-sprites.py, a colour and transparency that change
// over the life, and a blend mode (additive light, alpha-blended smoke).
#include "pyrelabsamples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "object/kveffectdescription.h"
#include "parameterfacts.h"

const std::vector<CPyrelabSample> &PyrelabSamples()
{
    static const std::vector<CPyrelabSample> samples = {
        {"fire.part", "Fire: flame tongues rising from embers, burning from yellow-white to dark red", 3, 3,
         "flame.png", KvCSystemeParticule::BlendAdditive,
         {
             {"Position Max X", -2}, {"Position Max Z", -2},  // shows from (-0.4, 0, -0.4) to (0.4, 0, 0.4):
             {"Position Min X", 2}, {"Position Min Z", 2},    // the tongues' round bottoms touch the floor
             {"Emission rate", 12},
             {"Max particles", 1000},
             {"Max L", 24}, {"Min L", 12},
             {"Max S", 8}, {"Min S", 5},
             {"Max G (growth)", 500}, {"Min G (growth)", 300},  // ends at a half to a third of its size
             {"Max R", 255}, {"Min R", 255},
             {"Max G (colour)", 230}, {"Min G (colour)", 190},
             {"Max B", 90}, {"Min B", 30},
             {"Max T", 150}, {"Min T", 100},
             // Burns out: dark red and transparent at the end. Where many overlap
             // near the base, the added light is yellow-white.
             {"End R Max", 200}, {"End R Min", 150}, {"End G Max", 40}, {"End G Min", 10},
             {"End B Max", 0}, {"End B Min", 0}, {"End T Max", 0}, {"End T Min", 0},
             {"Velocity Max Y", 1}, {"Velocity Min Y", 1},     // leaves the embers at 0.1 per tick
             {"Gravity Max X", 20}, {"Gravity Min X", -20},     // flickers sideways
             {"Gravity Max Z", 20}, {"Gravity Min Z", -20},
             {"Gravity Max Y", -10}, {"Gravity Min Y", -30},    // and rises faster and faster: about 2 units
         }},
        {"smoke.part", "Smoke: soft grey puffs that swell, drift with the wind and thin out", 3, 3,
         "smoke.png", KvCSystemeParticule::BlendAlpha,
         {
             {"Position Max X", -1}, {"Position Max Y", -2}, {"Position Max Z", -1},  // shows 0.2 round, on the floor
             {"Position Min X", 1}, {"Position Min Y", -2}, {"Position Min Z", 1},
             {"Emission rate", 1},
             {"Max particles", 36},        // a new puff only as an old one goes: puffs apart, not a column
             {"Max L", 150}, {"Min L", 60},
             {"Max S", 5}, {"Min S", 3},
             {"Max G (growth)", 3000}, {"Min G (growth)", 2700},  // ends about three times larger
             {"Max R", 170}, {"Min R", 160},
             {"Max G (colour)", 170}, {"Min G (colour)", 160},
             {"Max B", 178}, {"Min B", 168},
             {"Max T", 220}, {"Min T", 180},
             {"End R Max", 130}, {"End R Min", 125}, {"End G Max", 130}, {"End G Min", 125},
             {"End B Max", 136}, {"End B Min", 131}, {"End T Max", 0}, {"End T Min", 0},
             {"Velocity Max Y", 0},
             {"Gravity Max X", -1}, {"Gravity Min X", -2},      // wind towards +x
             {"Gravity Max Y", -4}, {"Gravity Min Y", -7},      // about 4 units up in 120 ticks, faster and faster
             {"Gravity Max Z", 2}, {"Gravity Min Z", -2},
         }},
        {"snow.part", "Snow: flakes drifting down from a wide cloud onto the floor", 4, 3,
         "snowflake.png", KvCSystemeParticule::BlendAdditive,
         {
             {"Position Max X", -20}, {"Position Max Y", 23}, {"Position Max Z", -25},  // shows from (-4, 4.6, -5)
             {"Position Min X", 20}, {"Position Min Y", 23}, {"Position Min Z", 10},    // to (4, 4.6, 2)
             {"Emission rate", 3},
             {"Max particles", 1000},
             {"Max L", 150}, {"Min L", 140},
             {"Max S", 2}, {"Min S", 1},
             {"Max G (growth)", 1000}, {"Min G (growth)", 1000},  // keeps its size
             {"Max R", 255}, {"Min R", 230},
             {"Max G (colour)", 255}, {"Min G (colour)", 240},
             {"Max B", 255}, {"Min B", 255},
             {"Max T", 255}, {"Min T", 190},
             {"End T Max", 200}, {"End T Min", 120},             // a little fainter near the floor
             {"Velocity Max Y", 0},
             {"Gravity Max Y", 5}, {"Gravity Min Y", 4},        // falls about 5 units in 150 ticks
             {"Gravity Max X", 1}, {"Gravity Min X", -1},
             {"Gravity Max Z", 1}, {"Gravity Min Z", -1},
         }},
        {"fountain.part", "Fountain: water thrown up from one point, falling back all round", 1, 3,
         "puff.png", KvCSystemeParticule::BlendAdditive,
         {
             {"Position Max Y", -2},                          // shows at (0, -0.4, 0), on the floor
             {"Emission rate", 25},
             {"Max particles", 1000},
             {"Max L", 42}, {"Min L", 40},
             {"Max S", 1}, {"Min S", 1},
             {"Max G (growth)", 1000}, {"Min G (growth)", 1000},
             {"Max R", 170}, {"Min R", 90},
             {"Max G (colour)", 220}, {"Min G (colour)", 170},
             {"Max B", 255}, {"Min B", 240},
             {"Max T", 150}, {"Min T", 90},
             // The jet is bright where the drops crowd; the spray darkens to deep blue.
             {"End R Max", 60}, {"End R Min", 30}, {"End G Max", 120}, {"End G Min", 80},
             {"End B Max", 255}, {"End B Min", 200}, {"End T Max", 40}, {"End T Min", 20},
             {"Velocity Max Y", 2}, {"Velocity Min Y", 2},     // 0.2 per tick up
             {"Gravity Max Y", 100}, {"Gravity Min Y", 100},  // peak 2 units up after 20 ticks
             {"Gravity Max X", 15}, {"Gravity Min X", -15},   // opens out as it falls
             {"Gravity Max Z", 15}, {"Gravity Min Z", -15},
         }},
        {"spiral.part", "Spiral: sparks wound up a rising helix, magenta turning cyan", 6, 3,
         "spark.png", KvCSystemeParticule::BlendAdditive,
         {
             {"Emission range", 8},         // shows as a radius of 1.6
             {"Angular speed", 10},         // degrees per particle
             {"Emission rate", 2},          // 20 degrees a tick: a turn in 18 ticks
             {"Max particles", 500},
             {"Max L", 40}, {"Min L", 40},
             {"Max S", 2}, {"Min S", 2},
             {"Max G (growth)", 500}, {"Min G (growth)", 500},  // thins out towards the top
             {"Max R", 255}, {"Min R", 255},
             {"Max G (colour)", 120}, {"Min G (colour)", 120},
             {"Max B", 255}, {"Min B", 255},
             {"Max T", 255}, {"Min T", 255},
             {"End R Max", 60}, {"End R Min", 60}, {"End G Max", 220}, {"End G Min", 220},
             {"End T Max", 60}, {"End T Min", 60},
             {"Velocity Max Y", 1}, {"Velocity Min Y", 1},   // 0.1 per tick up: 1.8 units a turn
         }},
        {"sparkles.part", "Magic sparkles: twinkling stars in a cloud, gold fading to violet", 4, 3,
         "spark.png", KvCSystemeParticule::BlendAdditive,
         {
             {"Position Max X", -6}, {"Position Max Y", 1}, {"Position Max Z", -6},  // shows from (-1.2, 0.2, -1.2)
             {"Position Min X", 6}, {"Position Min Y", 12}, {"Position Min Z", 6},   // to (1.2, 2.4, 1.2)
             {"Emission rate", 8},
             {"Max particles", 600},
             {"Max L", 45}, {"Min L", 20},
             {"Max S", 3}, {"Min S", 1},
             {"Max G (growth)", 300}, {"Min G (growth)", 0},     // shrink to a third or to nothing
             {"Max R", 255}, {"Min R", 255},
             {"Max G (colour)", 235}, {"Min G (colour)", 190},
             {"Max B", 160}, {"Min B", 90},
             {"Max T", 255}, {"Min T", 200},
             {"End R Max", 190}, {"End R Min", 150}, {"End G Max", 80}, {"End G Min", 40},
             {"End B Max", 255}, {"End B Min", 230}, {"End T Max", 0}, {"End T Min", 0},
             {"Velocity Max Y", 0},
             {"Gravity Max Y", -3}, {"Gravity Min Y", -6},      // float upwards
             {"Gravity Max X", 2}, {"Gravity Min X", -2},
             {"Gravity Max Z", 2}, {"Gravity Min Z", -2},
         }},
        {"rain.part", "Rain: fast thin streaks falling from above onto the floor", 4, 3,
         "raindrop.png", KvCSystemeParticule::BlendAdditive,
         {
             {"Position Max X", -25}, {"Position Max Y", 25}, {"Position Max Z", -25},  // shows from (-5, 5, -5)
             {"Position Min X", 25}, {"Position Min Y", 25}, {"Position Min Z", 15},    // to (5, 5, 3)
             {"Emission rate", 30},
             {"Max particles", 1000},
             {"Max L", 16}, {"Min L", 15},
             {"Max S", 4}, {"Min S", 3},
             {"Max G (growth)", 1000}, {"Min G (growth)", 1000},
             {"Max R", 190}, {"Min R", 160},
             {"Max G (colour)", 210}, {"Min G (colour)", 190},
             {"Max B", 255}, {"Min B", 235},
             {"Max T", 210}, {"Min T", 150},
             {"End T Max", 120}, {"End T Min", 60},
             {"Velocity Max Y", -3}, {"Velocity Min Y", -4},  // 0.3 .. 0.4 per tick down
             {"Gravity Max Y", 20}, {"Gravity Min Y", 20},    // reaches the floor in 15 ticks
         }},
        {"portal.part", "Portal: rings of light swelling out of a bright centre and fading to violet", 1, 3,
         "ring.png", KvCSystemeParticule::BlendAdditive,
         {
             {"Position Max Y", 8},                           // shows at (0, 1.6, 0)
             {"Emission rate", 1},
             {"Max particles", 10},        // a few rings at a time, each at its own size
             {"Max L", 60}, {"Min L", 30},
             {"Max S", 2}, {"Min S", 1},
             {"Max G (growth)", 10000}, {"Min G (growth)", 10000},  // ten times larger at the end
             {"Max R", 150}, {"Min R", 150},
             {"Max G (colour)", 90}, {"Min G (colour)", 90},
             {"Max B", 255}, {"Min B", 255},
             {"Max T", 220}, {"Min T", 160},
             {"End R Max", 110}, {"End R Min", 110}, {"End G Max", 30}, {"End G Min", 30},
             {"End T Max", 0}, {"End T Min", 0},
             {"Velocity Max Y", 0},
         }},
        // Over the life: a flipbook, turning sprites and curves.
        {"flipfire.part", "Flipbook fire: our own fire rendered into a 4 x 4 sheet and played cell by cell", 3, 3,
         "firesheet.png", KvCSystemeParticule::BlendAdditive,
         {
             {"Position Max X", -2}, {"Position Max Z", -2},  // shows from (-0.4, 0, -0.4) to (0.4, 0, 0.4)
             {"Position Min X", 2}, {"Position Min Z", 2},
             {"Emission rate", 1},
             {"Max particles", 8},      // a few flames, each its own frame of the sheet
             {"Max L", 48}, {"Min L", 30},
             {"Max S", 13}, {"Min S", 11},
             {"Max G (growth)", 1000}, {"Min G (growth)", 1000},
             {"Max R", 255}, {"Min R", 255},
             {"Max G (colour)", 220}, {"Min G (colour)", 190},
             {"Max B", 170}, {"Min B", 130},
             {"Max T", 130}, {"Min T", 100},  // the sheet is bright already: overlaps add up
             {"Velocity Max Y", 0},
             {"Gravity Max Y", -2}, {"Gravity Min Y", -1},  // drifts up, faster and faster
             {"Flipbook columns", 4}, {"Flipbook rows", 4},
             {"Start frame Max", 15},                       // each flame from its own frame
             {"Spin Max", 10}, {"Spin Min", -10},
         },
         {{"BlendingKeys", "0:0;0.15:255;0.7:255;1:0"}}},
        {"smokeswirl.part", "Swirling smoke: grey puffs that turn as they rise, swell and thin out", 3, 3,
         "smoke.png", KvCSystemeParticule::BlendAlpha,
         {
             {"Position Max X", -1}, {"Position Max Y", -2}, {"Position Max Z", -1},
             {"Position Min X", 1}, {"Position Min Y", -2}, {"Position Min Z", 1},
             {"Emission rate", 1},
             {"Max particles", 36},
             {"Max L", 150}, {"Min L", 60},
             {"Max S", 5}, {"Min S", 3},
             {"Max G (growth)", 3000}, {"Min G (growth)", 2700},
             {"Max R", 170}, {"Min R", 160},
             {"Max G (colour)", 170}, {"Min G (colour)", 160},
             {"Max B", 178}, {"Min B", 168},
             {"Max T", 220}, {"Min T", 180},
             {"End R Max", 130}, {"End R Min", 125}, {"End G Max", 130}, {"End G Min", 125},
             {"End B Max", 136}, {"End B Min", 131}, {"End T Max", 0}, {"End T Min", 0},
             {"Velocity Max Y", 0},
             {"Gravity Max X", -1}, {"Gravity Min X", -2},
             {"Gravity Max Y", -4}, {"Gravity Min Y", -7},
             {"Gravity Max Z", 2}, {"Gravity Min Z", -2},
             {"Rotation Max", 180}, {"Rotation Min", -180},  // every puff at its own angle
             {"Spin Max", 15}, {"Spin Min", -15},             // turning up to 1.5 degrees a tick
         }},
        {"flash.part", "Flash: a burst of light that swells in, turns and fades out", 1, 3,
         "spark.png", KvCSystemeParticule::BlendAdditive,
         {
             {"Position Max Y", 5},  // shows at (0, 1, 0)
             {"Emission rate", 1},
             {"Max particles", 1},   // one flash after the other
             {"Max L", 45}, {"Min L", 45},
             {"Max S", 30}, {"Min S", 30},
             {"Max R", 255}, {"Min R", 255},
             {"Max G (colour)", 250}, {"Min G (colour)", 250},
             {"Max B", 230}, {"Min B", 230},
             {"Max T", 255}, {"Min T", 255},
             {"Velocity Max Y", 0},
             {"Rotation Max", 45}, {"Rotation Min", 0},
             {"Spin Max", 20}, {"Spin Min", 20},  // 2 degrees a tick
         },
         {{"SizeKeys", "0:30;0.15:100;1:160"},
          {"BlendingKeys", "0:0;0.15:255;1:0"},
          {"ColorKeys", "0:255,255,255;0.3:255,220,150;1:255,110,40"}}},
    };
    return samples;
}

void ApplyPyrelabSample(const CPyrelabSample &sample, KvCSystemeParticule &system)
{
    ApplyEditorStartValues(system);
    system.SetTypeEmmeteur(sample.nEmitter);
    system.SetParticuleType(sample.nParticleType);
    system.SetTextureName(sample.pszTexture);
    system.SetBlend(sample.nBlend);
    for (const auto &[pszName, nPos] : sample.Positions) {
        const CParameterFacts *pRow = nullptr;
        for (const CParameterFacts &facts : ParameterFacts) {
            if (std::string(facts.pszName) == pszName)
                pRow = &facts;
        }
        if (pRow == nullptr)
            throw std::invalid_argument(std::string("no editor row named ") + pszName);
        if (nPos < pRow->nMin || nPos > pRow->nMax)
            throw std::invalid_argument(std::string("position out of range for ") + pszName);
        pRow->SetIn(system, ParameterValue(*pRow, nPos));
    }
    for (const auto &[pszKey, pszText] : sample.Curves) {
        const KvEffectText *pText = KvEffectDescription::FindText(pszKey);
        if (pText == nullptr || !pText->Set(system, pszText))
            throw std::invalid_argument(std::string("no curve ") + pszKey + " of " + pszText);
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
