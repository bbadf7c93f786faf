// The editor's own command line, once Qt has taken its options out:
//   pyrelab [--data DIR] [EFFECT.part]
//   pyrelab --bench EFFECT.part [--size WxH] [--seconds S]
// (--help and --version are answered before Qt starts).
#pragma once

#include <QString>
#include <QStringList>

struct CPyrelabCommandLine {
    QString sEffect;    // the effect to open, empty for none
    QString sData;      // --data DIR, empty when not given
    QString sError;     // what is wrong with the command line; empty when all is well
    // --bench: play the effect in the window and print the frame rate.
    bool bBench = false;
    int nBenchWidth = 730;
    int nBenchHeight = 650;
    double fBenchSeconds = 5.0;
    bool bSizeOrSeconds = false;  // --size or --seconds given

    // Reads the arguments after the program's name.
    static CPyrelabCommandLine Parse(const QStringList &arguments);
};
