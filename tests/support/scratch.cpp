/*
 * Test helpers built on scope: a uniquely named folder under the system's temporary folder removed
 * with its contents, a working-directory change undone when the object goes, a file copy that
 * reports errors as test failures, and the path of the repository's default texture.
 */
#include "scratch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace KvTest {

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy
    // of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)
        ADD_FAILURE() << "cannot make a scratch folder from " << pattern;
    m_path = buffer.data();
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

ScopedCwd::ScopedCwd(const std::string &path) : m_old(std::filesystem::current_path().string())
{
    // This overload throws when the folder cannot be entered, and then no ScopedCwd exists to undo
    // anything.
    std::filesystem::current_path(path);
}

ScopedCwd::~ScopedCwd()
{
    std::error_code ignored;
    std::filesystem::current_path(m_old, ignored);
}

void CopyFile(const std::string &from, const std::string &to)
{
    std::error_code error;
    // The same error_code is reused, so a failure making the parent folders is replaced by
    // copy_file's result; only the copy's outcome is reported.
    std::filesystem::create_directories(std::filesystem::path(to).parent_path(), error);
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        ADD_FAILURE() << "cannot copy " << from << " to " << to << ": " << error.message();
}

std::string TwirlPath() { return std::string(KORVANE_SOURCE_DIR) + "/Data/Textures/twirl.bmp"; }

}  // namespace KvTest
