// The editor's own command line, once Qt has taken its options out:
//   pyrelab [--data DIR] [EFFECT.part]
// (--help and --version are answered before Qt starts).
#pragma once

#include <QString>
#include <QStringList>

struct CPyrelabCommandLine {
    QString sEffect;    // the effect to open, empty for none
    QString sData;      // --data DIR, empty when not given
    QString sError;     // what is wrong with the command line; empty when all is well

    // Reads the arguments after the program's name.
    static CPyrelabCommandLine Parse(const QStringList &arguments);
};
