// A file or texture name as the editor's messages show it: control
// characters and broken bytes escaped, a long name cut (see SafeText).
#pragma once

#include <QFile>
#include <QString>

#include "tools/kvsafetext.h"

inline QString SafeName(const QString &sName)
{
    return QString::fromStdString(Korvane::SafeText(QFile::encodeName(sName).toStdString()));
}
