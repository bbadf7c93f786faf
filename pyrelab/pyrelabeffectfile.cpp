// The editor's way into the engine's .part reader: the tools' entry point,
// which takes a file from any folder and changes nothing unless the whole
// file could be parsed (the system's own Load only takes engine data paths).
#include "pyrelabeffectfile.h"

#include <QFile>

#include <string>

#include "object/kvceffect.h"
#include "object/kvcsystemeparticule.h"
#include "object/kvparticulefile.h"

bool ReadEffectFile(const QString &sPath, KvCSystemeParticule &system, QString *pError)
{
    std::string error;
    KvParticuleFileValues values;
    if (!ReadParticuleSystemFile(QFile::encodeName(sPath).toStdString(), system, &error, &values)) {
        if (pError)
            *pError = QString::fromStdString(error);
        return false;
    }
    // The texture is named by the file; loading its picture is the editor's.
    if (values.HasTexture)
        system.SetTextureName(values.Texture);
    return true;
}

bool ReadEffectFile(const QString &sPath, KvCEffect &effect, QString *pError,
                    std::vector<KvEffectEmitterValues> *pValues)
{
    std::string error;
    if (!ReadParticuleEffectFile(QFile::encodeName(sPath).toStdString(), effect, &error, pValues)) {
        if (pError)
            *pError = QString::fromStdString(error);
        return false;
    }
    return true;
}
