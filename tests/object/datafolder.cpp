// DataFolder: a unique folder under the system's temporary directory.
#include "datafolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace KvTest {

// The old working directory is taken first, so the destructor can return to it. If mkdtemp fails,
// m_root stays empty, the directory is unchanged and only a non-fatal failure is recorded.
DataFolder::DataFolder() : m_oldDirectory(fs::current_path().string())
{
    std::string pattern = (fs::temp_directory_path() / "korvane-data-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder";
        return;
    }
    m_root = pattern;
    fs::create_directories(m_root + "/work");
    fs::create_directories(m_root + "/Data/Textures");
    fs::create_directories(m_root + "/Data/ParticuleSystem");
    // The move into work comes last, once Data exists, so "../Data/..." resolves inside the tree.
    fs::current_path(m_root + "/work");
}

DataFolder::~DataFolder()
{
    std::error_code ignored;
    // The error_code forms keep the destructor from throwing. The directory is restored before the
    // tree that contains it is removed.
    fs::current_path(m_oldDirectory, ignored);
    if (!m_root.empty())
        fs::remove_all(m_root, ignored);
}

void DataFolder::WriteTexture(const std::string &fileName, const ByteVector &bytes) const
{
    WriteFile(m_root + "/Data/Textures/" + fileName, bytes);
}

std::string DataFolder::WriteText(const std::string &relativePath, const std::string &text) const
{
    const fs::path path = fs::path(m_root) / relativePath;
    fs::create_directories(path.parent_path());
    // trunc replaces an earlier file. The close comes before the check, so errors from the final
    // flush show in the stream state.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    EXPECT_TRUE(out) << "cannot write " << path;
    return path.string();
}

}  // namespace KvTest
