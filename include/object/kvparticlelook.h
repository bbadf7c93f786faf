// KvParticleLook: what every particle of a system shares about its look over
// its life: the texture's flipbook grid and how frames follow one another,
// and the curves that replace the size, colour and opacity lines. A system
// keeps one beside its particles (KvParticleStore::Look), so a change shows
// on the living particles at once, as one expects while editing a curve.
// The arithmetic that uses it is in kvparticlemath.h. No OpenGL.
#pragma once

#include <algorithm>
#include <cstdint>

#include "object/kvcurve.h"

// How a flipbook's frames follow one another (FlipMode; other numbers as Life).
enum class KvFlipMode : int {
    Life = 0,   // the frames spread over the particle's life
    Rate = 1,   // one frame every FlipTicksPerFrame ticks
    Still = 2,  // one frame per particle, its start frame
};

struct KvParticleLook {
    // The grid of frames on the texture (1 x 1: the whole texture, as ever),
    // how many of its cells are frames (0: all), and their order in time.
    int FlipColumns = 1;
    int FlipRows = 1;
    int FlipFrames = 0;
    int FlipMode = 0;
    int FlipTicksPerFrame = 1;
    int FlipLoop = 1;  // Rate: start again after the last frame; else hold it
    // Over the life: percent of the birth size, opacity and colour (both 255
    // the birth value). A curve that is on replaces the property's line from
    // birth to end.
    KvCurve SizeKeys;
    KvCurve BlendingKeys;
    KvCurve ColorKeys;

    // A grid is at most this many cells a side: larger numbers from a file
    // are taken as this.
    static constexpr int MostCells = 256;
    int Columns() const { return std::clamp(FlipColumns, 1, MostCells); }
    int Rows() const { return std::clamp(FlipRows, 1, MostCells); }
    int Cells() const { return Columns() * Rows(); }
    // Frames in use: FlipFrames when it is 1 to the cells, else every cell.
    int Frames() const { return FlipFrames >= 1 && FlipFrames <= Cells() ? FlipFrames : Cells(); }
    bool HasFlipbook() const { return Cells() > 1; }
    KvFlipMode Mode() const
    {
        return FlipMode == 1 ? KvFlipMode::Rate : FlipMode == 2 ? KvFlipMode::Still : KvFlipMode::Life;
    }
    bool HasCurves() const { return SizeKeys.IsOn() || BlendingKeys.IsOn() || ColorKeys.IsOn(); }
};
