// A scratch data tree for tests that load textures or particle-system files:
// <tmp>/work, <tmp>/Data/Textures and <tmp>/Data/ParticuleSystem, with the
// working directory in <tmp>/work while the object lives, so that the
// engine's relative "../Data/Textures/" names the test's own folder. ctest
// runs each program in its build folder, which holds no data.
#pragma once

#include <string>

#include "imagefixtures.h"

namespace KvTest {

class DataFolder {
public:
    DataFolder();
    // Restores the working directory and removes the tree.
    ~DataFolder();
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;

    // The tree's root, without a trailing "/".
    const std::string &Root() const { return m_root; }
    // Writes one file into Data/Textures.
    void WriteTexture(const std::string &fileName, const ByteVector &bytes) const;
    // Writes a text file at a path relative to the root; returns its full path.
    std::string WriteText(const std::string &relativePath, const std::string &text) const;

private:
    std::string m_root;
    std::string m_oldDirectory;
};

}  // namespace KvTest
