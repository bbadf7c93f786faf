// pyrelab --bench: the editor's real window playing an effect, and the rate
// its preview shows frames at.
#pragma once

#include <QSize>
#include <QString>

// Opens the window with the effect, sizes the preview to `size`, lets it
// play a second, then counts the frames painted in `fSeconds` and prints
// "frames per second: F" (and the preview's size and renderer) on standard
// output. Returns the exit status: 0, or 1 when the effect or the preview
// failed (said on standard error).
int RunEditorBench(const QString &sEffect, const QString &sData, QSize size, double fSeconds);
