// The layered samples' recipes, in the units of pyrelabsamples.cpp: every
// sprite shows at twice its birth point, distances are scene units (the
// floor at y = -0.5), times ticks.
#include "pyrelabeffectsamples.h"

#include <utility>

// The table is built once, on the first call, as a function-local static, and lives for the rest
// of the program, so the returned reference stays valid. Each entry holds a file name, a title and
// its layers in draw order. Move values are spin positions, not values. On a tenths row a position
// of -2 is -0.2 units, and the sprite shows it at -0.4. On a whole-number row the position is the
// value: the flames' Emission rate of 10 is ten particles a tick, and their Max particles of 1000
// caps how many are alive.
const std::vector<CPyrelabEffectSample> &PyrelabEffectSamples()
{
    // Each layer's recipe leaves pszFile and pszTitle null. It then gives the texture, the blend
    // mode and a list of named moves, and some layers also give a list of curve keys as text.
    // Growth counts tenths of a percent: the flames' 300 to 500 is 30 to 50 percent, so they
    // shrink over their life. The smoke's 2500 to 3000 is 250 to 300 percent, so it swells.
    // "Velocity Max Y" 0 on the smoke and the embers replaces the editor's start position of 10,
    // which is 1.0 unit per tick upward.
    static const std::vector<CPyrelabEffectSample> samples = {
        {"campfire.part",
         "Campfire: flames on glowing embers, smoke rising above them and sparks flying up",
         {
             {"flames",
              {nullptr, nullptr, 3, 3, "flame.png", KvCSystemeParticule::BlendAdditive,
               {
                   {"Position Max X", -2}, {"Position Max Z", -2},  // shows from (-0.4, 0, -0.4) to (0.4, 0, 0.4)
                   {"Position Min X", 2}, {"Position Min Z", 2},
                   {"Emission rate", 10},
                   {"Max particles", 1000},
                   {"Max L", 22}, {"Min L", 12},
                   {"Max S", 7}, {"Min S", 4},
                   {"Max G (growth)", 500}, {"Min G (growth)", 300},
                   {"Max R", 255}, {"Min R", 255},
                   {"Max G (colour)", 220}, {"Min G (colour)", 170},
                   {"Max B", 80}, {"Min B", 20},
                   {"Max T", 150}, {"Min T", 100},
                   {"End R Max", 200}, {"End R Min", 150}, {"End G Max", 40}, {"End G Min", 10},
                   {"End B Max", 0}, {"End B Min", 0}, {"End T Max", 0}, {"End T Min", 0},
                   {"Velocity Max Y", 1}, {"Velocity Min Y", 1},
                   {"Gravity Max X", 15}, {"Gravity Min X", -15},
                   {"Gravity Max Z", 15}, {"Gravity Min Z", -15},
                   {"Gravity Max Y", -10}, {"Gravity Min Y", -30},  // rises about 2 units
               }}},
             {"smoke",
              {nullptr, nullptr, 4, 3, "smoke.png", KvCSystemeParticule::BlendAlpha,
               {
                   {"Position Max X", -1}, {"Position Max Y", 7}, {"Position Max Z", -1},  // shows 0.2 round,
                   {"Position Min X", 1}, {"Position Min Y", 9}, {"Position Min Z", 1},    // 1.4 to 1.8 up: over the flames
                   {"Emission rate", 1},
                   {"Max particles", 30},
                   {"Max L", 140}, {"Min L", 70},
                   {"Max S", 5}, {"Min S", 3},
                   {"Max G (growth)", 3000}, {"Min G (growth)", 2500},
                   {"Max R", 110}, {"Min R", 95},
                   {"Max G (colour)", 105}, {"Min G (colour)", 90},
                   {"Max B", 100}, {"Min B", 85},
                   {"Max T", 170}, {"Min T", 120},
                   {"End R Max", 150}, {"End R Min", 140}, {"End G Max", 150}, {"End G Min", 140},
                   {"End B Max", 155}, {"End B Min", 145}, {"End T Max", 0}, {"End T Min", 0},
                   {"Velocity Max Y", 0},
                   {"Gravity Max X", -1}, {"Gravity Min X", -3},  // drifts with the wind towards +x
                   {"Gravity Max Y", -4}, {"Gravity Min Y", -6},
                   {"Gravity Max Z", 1}, {"Gravity Min Z", -1},
               }}},
             {"sparks",
              {nullptr, nullptr, 1, 3, "spark.png", KvCSystemeParticule::BlendAdditive,
               {
                   {"Position Max Y", 1},  // shows at (0, 0.2, 0), in the flames
                   {"Emission rate", 1},
                   {"Max particles", 120},
                   {"Max L", 60}, {"Min L", 30},
                   {"Max S", 2}, {"Min S", 1},
                   {"Max G (growth)", 600}, {"Min G (growth)", 200},
                   {"Max R", 255}, {"Min R", 255},
                   {"Max G (colour)", 240}, {"Min G (colour)", 190},
                   {"Max B", 140}, {"Min B", 60},
                   {"Max T", 255}, {"Min T", 230},
                   {"End R Max", 255}, {"End R Min", 220}, {"End G Max", 90}, {"End G Min", 40},
                   {"End B Max", 0}, {"End B Min", 0}, {"End T Max", 0}, {"End T Min", 0},
                   {"Velocity Max Y", 1}, {"Velocity Min Y", 1},
                   {"Velocity Max X", 1}, {"Velocity Min X", -1},
                   {"Velocity Max Z", 1}, {"Velocity Min Z", -1},
                   {"Gravity Max Y", -20}, {"Gravity Min Y", -40},  // thrown high, faster and faster
                   {"Gravity Max X", 30}, {"Gravity Min X", -30},   // and out to the sides
                   {"Gravity Max Z", 30}, {"Gravity Min Z", -30},
               }}},
             {"embers",
              {nullptr, nullptr, 3, 3, "glow.bmp", KvCSystemeParticule::BlendAdditive,
               {
                   {"Position Max X", -5}, {"Position Max Y", -2}, {"Position Max Z", -5},  // shows from (-1, -0.4, -1)
                   {"Position Min X", 5}, {"Position Min Y", -2}, {"Position Min Z", 5},    // to (1, -0.4, 1): on the floor
                   {"Emission rate", 1},
                   {"Max particles", 50},
                   {"Max L", 90}, {"Min L", 40},
                   {"Max S", 3}, {"Min S", 2},
                   {"Max G (growth)", 1000}, {"Min G (growth)", 700},
                   {"Max R", 255}, {"Min R", 230},
                   {"Max G (colour)", 110}, {"Min G (colour)", 60},
                   {"Max B", 20}, {"Min B", 0},
                   {"Max T", 220}, {"Min T", 160},
                   {"End R Max", 160}, {"End R Min", 120}, {"End G Max", 20}, {"End G Min", 0},
                   {"End B Max", 0}, {"End B Min", 0}, {"End T Max", 0}, {"End T Min", 0},
                   {"Velocity Max Y", 0},
               }}},
         }},
        {"blast.part",
         "Blast: a flash, a fireball, debris thrown out and falling, and smoke that rises once the fire is out",
         {
             {"flash",
              {nullptr, nullptr, 1, 3, "glow.bmp", KvCSystemeParticule::BlendAdditive,
               {
                   {"Position Max Y", 1},                            // shows at (0, 0.2, 0)
                   {"Emission rate", 0},
                   {"Max particles", 4},
                   {"Duration", 1}, {"Loop", 0}, {"Seed", 21},        // one-shots that replay the same
                   {"Burst 1 Max count", 2}, {"Burst 1 Min count", 2},
                   {"Max L", 10}, {"Min L", 10},
                   {"Max S", 40}, {"Min S", 40},
                   {"Max G (growth)", 100}, {"Min G (growth)", 100},
                   {"Max R", 255}, {"Min R", 255},
                   {"Max G (colour)", 250}, {"Min G (colour)", 250},
                   {"Max B", 220}, {"Min B", 220},
                   {"Max T", 255}, {"Min T", 255},
                   {"Velocity Max Y", 0},
               },
               {{"SizeKeys", "0:40;0.3:100;1:120"}, {"BlendingKeys", "0:255;0.3:200;1:0"}}}},
             {"fireball",
              {nullptr, nullptr, 1, 3, "flame.png", KvCSystemeParticule::BlendAdditive,
               {
                   {"Position Max Y", 1},
                   {"Emission rate", 0},
                   {"Max particles", 200},
                   {"Duration", 3}, {"Loop", 0}, {"Seed", 22},
                   {"Burst 1 Max count", 40}, {"Burst 1 Min count", 30},  // on each of the first three ticks
                   {"Burst 1 Times", 3},
                   {"Max L", 40}, {"Min L", 20},
                   {"Max S", 12}, {"Min S", 8},
                   {"Max G (growth)", 100}, {"Min G (growth)", 100},
                   {"Max R", 255}, {"Min R", 255},
                   {"Max G (colour)", 200}, {"Min G (colour)", 150},
                   {"Max B", 80}, {"Min B", 30},
                   {"Max T", 200}, {"Min T", 160},
                   {"End R Max", 180}, {"End R Min", 120}, {"End G Max", 40}, {"End G Min", 10},
                   {"End B Max", 0}, {"End B Min", 0}, {"End T Max", 0}, {"End T Min", 0},
                   {"Velocity Max X", 1}, {"Velocity Min X", -1},   // swells out all round
                   {"Velocity Max Y", 1}, {"Velocity Min Y", -1},
                   {"Velocity Max Z", 1}, {"Velocity Min Z", -1},
                   {"Gravity Max Y", -5}, {"Gravity Min Y", -15},   // and rises
               },
               {{"SizeKeys", "0:30;0.4:100;1:140"}}}},
             {"debris",
              {nullptr, nullptr, 1, 2, "spark.png", KvCSystemeParticule::BlendAdditive,
               {
                   {"Position Max Y", 1},
                   {"Emission rate", 0},
                   {"Max particles", 200},
                   {"Duration", 1}, {"Loop", 0}, {"Seed", 23},
                   {"Burst 1 Max count", 60}, {"Burst 1 Min count", 45},
                   {"Max L", 60}, {"Min L", 35},
                   {"Max S", 20}, {"Min S", 10},
                   {"Max R", 255}, {"Min R", 255},
                   {"Max G (colour)", 230}, {"Min G (colour)", 180},
                   {"Max B", 150}, {"Min B", 80},
                   {"Max T", 255}, {"Min T", 255},
                   {"End R Max", 200}, {"End R Min", 150}, {"End G Max", 60}, {"End G Min", 20},
                   {"End B Max", 0}, {"End B Min", 0}, {"End T Max", 0}, {"End T Min", 0},
                   {"Velocity Max X", 3}, {"Velocity Min X", -3},   // thrown out fast
                   {"Velocity Max Y", 4}, {"Velocity Min Y", 1},
                   {"Velocity Max Z", 3}, {"Velocity Min Z", -3},
                   {"Gravity Max Y", 70}, {"Gravity Min Y", 50},    // and falling back
               }}},
             {"smoke",
              {nullptr, nullptr, 1, 3, "smoke.png", KvCSystemeParticule::BlendAlpha,
               {
                   {"Position Max Y", 2},
                   {"Emission rate", 2},
                   {"Max particles", 100},
                   {"Duration", 20}, {"Loop", 0}, {"Start delay", 8}, {"Seed", 24},  // once the fire dies down
                   {"Max L", 120}, {"Min L", 70},
                   {"Max S", 6}, {"Min S", 4},
                   {"Max G (growth)", 1500}, {"Min G (growth)", 1100},
                   {"Max R", 90}, {"Min R", 70},
                   {"Max G (colour)", 85}, {"Min G (colour)", 65},
                   {"Max B", 80}, {"Min B", 60},
                   {"Max T", 160}, {"Min T", 110},
                   {"End R Max", 140}, {"End R Min", 130}, {"End G Max", 140}, {"End G Min", 130},
                   {"End B Max", 145}, {"End B Min", 135}, {"End T Max", 0}, {"End T Min", 0},
                   {"Velocity Max Y", 0},
                   {"Gravity Max X", 3}, {"Gravity Min X", -3},
                   {"Gravity Max Z", 3}, {"Gravity Min Z", -3},
                   {"Gravity Max Y", -5}, {"Gravity Min Y", -8},    // rising slowly, spreading a little
               },
               {{"BlendingKeys", "0:0;0.2:255;1:0"}}}},
         }},
    };
    // In the blast, every layer but the smoke has Emission rate 0, so bursts are their only
    // births. The debris' Gravity Y of 50 to 70 is 5.0 to 7.0, and positive pulls down. Going by
    // the Gravity rows' help, a sprite pulled at 6.0 falls 6 × 40² / 2000 = 4.8 units by age 40.
    // The smoke emits 2 a tick and keeps at most 100 alive.
    return samples;
}

// Every layer is built before the effect is touched. If ApplyPyrelabSample throws for any layer,
// the exception leaves before SetEmitters runs, and the effect keeps the emitters it had.
void ApplyPyrelabEffectSample(const CPyrelabEffectSample &sample, KvCEffect &effect)
{
    // The vector is sized to the layers up front, so emitter i belongs to layer i and the draw
    // order follows the table.
    std::vector<KvEffectEmitter> emitters(sample.Layers.size());
    for (std::size_t i = 0; i < sample.Layers.size(); ++i) {
        // The layer's name ("flames", "smoke") names its emitter. The same name may appear in two
        // different samples, as "smoke" does.
        emitters[i].Name = sample.Layers[i].pszName;
        // Each layer's recipe goes through the same path as a one-emitter sample, into that
        // emitter's own system, so no layer's settings leak into another.
        ApplyPyrelabSample(sample.Layers[i].Recipe, emitters[i].System);
    }
    // The emitters are handed to the effect in one move, already in layer order.
    effect.SetEmitters(std::move(emitters));
}
