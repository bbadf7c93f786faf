// A scratch data tree for tests that load textures or particle-system files:
// <tmp>/work, <tmp>/Data/Textures and <tmp>/Data/ParticuleSystem, with the
// working directory in <tmp>/work while the object lives, so that the
// engine's relative "../Data/Textures/" names the test's own folder. ctest
// runs each program in its build folder, which holds no data.
#pragma once

#include <string>

#include "imagefixtures.h"
#include "scratch.h"

namespace KvTest {

class DataFolder {
public:
    DataFolder();
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;

    // The tree's root, without a trailing "/".
    const std::string &Root() const { return m_root.Path(); }
    // Writes one file into Data/Textures.
    void WriteTexture(const std::string &fileName, const ByteVector &bytes) const;
    // Writes a text file at a path relative to the root; returns its full path.
    std::string WriteText(const std::string &relativePath, const std::string &text) const;

private:
    // Declared in this order: the working directory is given back before
    // the tree is removed.
    ScratchDir m_root;
    ScopedCwd m_work;
};

}  // namespace KvTest
