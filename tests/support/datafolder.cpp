// DataFolder: the data tree in a scratch folder.
#include "datafolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace KvTest {

namespace {

// Makes the tree's folders; the working folder's path.
std::string MakeTree(const ScratchDir &root)
{
    fs::create_directories(root / "Data/Textures");
    fs::create_directories(root / "Data/ParticuleSystem");
    fs::create_directories(root / "work");
    // The returned path initialises m_work, so the working folder exists before ScopedCwd enters
    // it.
    return root / "work";
}

}  // namespace

// m_root is declared before m_work, so it is built and its path usable when MakeTree runs in
// m_work's initialiser.
DataFolder::DataFolder() : m_work(MakeTree(m_root)) {}

void DataFolder::WriteTexture(const std::string &fileName, const ByteVector &bytes) const
{
    WriteFile(Root() + "/Data/Textures/" + fileName, bytes);
}

std::string DataFolder::WriteText(const std::string &relativePath, const std::string &text) const
{
    const fs::path path = fs::path(Root()) / relativePath;
    // Missing folders under the root are made first, so a deep relative path needs no setup by the
    // caller.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // close flushes, so a failed open or write shows in the stream's state; the check records a
    // failure but the path is still returned.
    EXPECT_TRUE(out) << "cannot write " << path;
    return path.string();
}

}  // namespace KvTest
