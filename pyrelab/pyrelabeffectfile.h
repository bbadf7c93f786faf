// Reading a .part file into the editor's particle system, from any folder.
#pragma once

#include <QString>

class KvCSystemeParticule;

// Reads the effect at path into system: every parameter the file holds,
// texture name included. A file that cannot be read or parsed changes
// nothing and gives the reason in *pError.
bool ReadEffectFile(const QString &sPath, KvCSystemeParticule &system, QString *pError);
