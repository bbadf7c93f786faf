// Scratch folders and working-directory changes for the preview and renderer
// tests, removed or undone when the object goes.
#pragma once

#include <string>

namespace KvTest {

// A fresh folder under the system's temporary folder, removed with its content.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::string &Path() const { return m_path; }
    // Path() + "/" + name.
    std::string operator/(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Makes `path` the working directory until the object goes.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string &path);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd &) = delete;
    ScopedCwd &operator=(const ScopedCwd &) = delete;

private:
    std::string m_old;
};

// Copies a file; fails the current test when it cannot.
void CopyFile(const std::string &from, const std::string &to);

// The repository's default particle texture.
std::string TwirlPath();

}  // namespace KvTest
