// The editor's way into the engine's .part reader.
#include "pyrelabeffectfile.h"

#include "object/kvcsystemeparticule.h"

bool ReadEffectFile(const QString &sPath, KvCSystemeParticule &system, QString *pError)
{
    (void)sPath;
    (void)system;
    if (pError)
        *pError = QStringLiteral("this build cannot read effect files yet");
    return false;
}
