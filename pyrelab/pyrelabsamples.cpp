// The sample effects' recipes. Distances are scene units (the preview's
// floor lies at y = -0.5 and spans -10..10), times are ticks; the comments
// give the values the positions stand for.
#include "pyrelabsamples.h"

#include <stdexcept>

#include "pyrelabparams.h"

// Returns the recipes, built once on the first call into a function-local static and returned by
// reference afterwards. Each recipe gives the file name, a description, the emitter type, the
// particle type and the texture name. It then gives positions of named editor rows. Any row a
// recipe does not name keeps the start value that ApplyPyrelabSample sets first.
const std::vector<CPyrelabSample> &PyrelabSamples()
{
    // Positions are whole spin positions, not values; the comments show the scale. For example,
    // fire's emission range 6 stands for a disc radius of 0.6, and growth 300 stands for 30%, so
    // snow's 1000 keeps the size.
    static const std::vector<CPyrelabSample> samples = {
        {"fire.part", "Fire: a flickering flame rising from a small disc", 7, 3, "twirl",
         {
             {"Emission range", 6},        // disc radius 0.6
             {"Emission rate", 6},
             {"Max partiucles", 600},
             {"Max L", 40}, {"Min L", 18},
             {"Max S", 6}, {"Min S", 3},   // 0.6 .. 0.3
             {"Max G (growth)", 300}, {"Min G (growth)", 50},  // 30% .. 5% at death
             {"Max R", 255}, {"Min R", 230},
             {"Max G (colour)", 170}, {"Min G (colour)", 60},
             {"Max B", 40}, {"Min B", 0},
             {"Max T", 220}, {"Min T", 120},
             {"Velocity Max Y", 1}, {"Velocity Min Y", 0},      // 0.1 .. 0 per tick
             {"Gravity Max X", 15}, {"Gravity Min X", -15},     // flicker sideways
             {"Gravity Max Z", 15}, {"Gravity Min Z", -15},
             {"Gravity Max Y", -60}, {"Gravity Min Y", -100},   // rises faster and faster
         }},
        {"smoke.part", "Smoke: slow grey puffs that swell and drift with the wind", 7, 3, "twirl",
         {
             {"Emission range", 4},
             {"Emission rate", 2},
             {"Max partiucles", 400},
             {"Max L", 140}, {"Min L", 90},
             {"Max S", 5}, {"Min S", 3},
             {"Max G (growth)", 5000}, {"Min G (growth)", 3000},  // ends 3 to 5 times larger
             {"Max R", 120}, {"Min R", 80},
             {"Max G (colour)", 120}, {"Min G (colour)", 80},
             {"Max B", 130}, {"Min B", 90},
             {"Max T", 90}, {"Min T", 40},
             {"Velocity Max Y", 1}, {"Velocity Min Y", 0},
             {"Gravity Max X", -2}, {"Gravity Min X", -8},      // wind towards +x
             {"Gravity Max Y", -3}, {"Gravity Min Y", -6},
             {"Gravity Max Z", 2}, {"Gravity Min Z", -2},
         }},
        {"snow.part", "Snow: flakes falling from a square cloud above the floor", 4, 3, "twirl",
         {
             {"Position Max X", -40}, {"Position Max Y", 40}, {"Position Max Z", -40},  // (-4, 4, -4)
             {"Position Min X", 40}, {"Position Min Y", 40}, {"Position Min Z", 40},    // (4, 4, 4)
             {"Emission rate", 4},
             {"Max partiucles", 600},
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
        {"fountain.part", "Fountain: water thrown up from one point, falling back in an arc", 1, 3, "twirl",
         {
             {"Position Max Y", -5},                          // at the floor
             {"Emission rate", 8},
             {"Max partiucles", 800},
             {"Max L", 60}, {"Min L", 45},
             {"Max S", 2}, {"Min S", 1},
             {"Max G (growth)", 1500}, {"Min G (growth)", 800},
             {"Max R", 160}, {"Min R", 60},
             {"Max G (colour)", 210}, {"Min G (colour)", 150},
             {"Max B", 255}, {"Min B", 230},
             {"Max T", 255}, {"Min T", 150},
             {"Velocity Max X", 1}, {"Velocity Min X", -1},
             {"Velocity Max Y", 3}, {"Velocity Min Y", 2},     // 0.3 .. 0.2 per tick up
             {"Velocity Max Z", 1}, {"Velocity Min Z", -1},
             {"Gravity Max Y", 100}, {"Gravity Min Y", 100},  // peak about 3 units up
         }},
        {"spiral.part", "Spiral: a helix of sparks wound round a circle", 6, 3, "twirl",
         {
             {"Emission range", 20},        // radius 2
             {"Angular speed", 12},         // degrees per particle
             {"Emission rate", 2},
             {"Max partiucles", 500},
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

// Puts a recipe into a particle system. Start values come first, so the result does not depend on
// what the system held before. Then come the emitter type, particle type and texture name, and
// finally each position through its row.
void ApplyPyrelabSample(const CPyrelabSample &sample, KvCSystemeParticule &system)
{
    ApplyPyrelabStartValues(system);
    // nEmitter and nParticleType are passed on as stored; the recipes use emitter types 7, 4, 1
    // and 6, and particle type 3 throughout.
    system.SetTypeEmmeteur(sample.nEmitter);
    system.SetParticuleType(sample.nParticleType);
    system.SetTextureName(sample.pszTexture);
    // Positions are applied in recipe order, so a later entry for the same row name overwrites an
    // earlier one.
    for (const auto &[pszName, nPos] : sample.Positions) {
        const CPyrelabRow *pRow = nullptr;
        // The scan has no break, so if two rows share a name, the last one is used.
        for (const CPyrelabRow &row : PyrelabRows) {
            if (std::string(row.pszName) == pszName)
                pRow = &row;
        }
        // An unknown name, or a position outside the row's nMin..nMax, throws
        // std::invalid_argument at once. Positions before it have already been applied, so the
        // system is left partly set.
        if (pRow == nullptr)
            throw std::invalid_argument(std::string("no editor row named ") + pszName);
        if (nPos < pRow->nMin || nPos > pRow->nMax)
            throw std::invalid_argument(std::string("position out of range for ") + pszName);
        // Set stores the value that PyrelabRowValue derives from the checked position. A recipe
        // therefore holds positions only, never values.
        pRow->Set(system, PyrelabRowValue(*pRow, nPos));
    }
}
