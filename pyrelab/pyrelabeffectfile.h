// Reading a .part file into the editor's particle system, from any folder.
#pragma once

#include <QString>

#include <vector>

class KvCEffect;
class KvCSystemeParticule;
struct KvEffectEmitterValues;

// Reads the effect at path into system: every parameter the file holds,
// texture name included. A file that cannot be read or parsed changes
// nothing and gives the reason in *pError.
bool ReadEffectFile(const QString &sPath, KvCSystemeParticule &system, QString *pError);

// The same for every emitter of the file (KvCEffect's reader): the effect's
// emitters are replaced with the file's, each with its texture name when the
// file gives one (*pValues, when given, says which do).
bool ReadEffectFile(const QString &sPath, KvCEffect &effect, QString *pError,
                    std::vector<KvEffectEmitterValues> *pValues = nullptr);
