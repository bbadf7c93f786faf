// The rule "texture name -> file".
#include "texturefile.h"

#include <sys/stat.h>

namespace {

// Keeps everything before the first "." and the whole name when there is none, so "fire.bmp" and
// "fire.old.bmp" both give "fire", while ".hidden" gives an empty name.
std::string CutName(const std::string &name) { return name.substr(0, name.find('.')); }

bool IsFile(const std::string &path)
{
    struct stat info {};
    // A directory, or a path stat cannot reach, counts as absent, so a folder named like a texture
    // file is never returned.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool IsPlainTextureName(const std::string &name)
{
    const std::string cut = CutName(name);
    return !cut.empty() && cut.find_first_of("/\\") == std::string::npos;
}

std::string EffectTextureFolder(const std::string &effectPath)
{
    const std::size_t slash = effectPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                                                          : effectPath.substr(0, slash == 0 ? 1 : slash);
    // Traced: "Data/ParticuleSystem/fire.part" gives "Data/ParticuleSystem/../Textures",
    // "/fire.part" gives "/../Textures", and "fire.part" gives "./../Textures".
    return (folder == "/" ? std::string() : folder) + "/../Textures";
}

std::string FindTextureFile(const std::string &name, const std::vector<std::string> &folders)
{
    if (!IsPlainTextureName(name))
        return {};
    const std::string cut = CutName(name);
    for (const std::string &folder : folders) {
        // An empty folder would build a path such as "/fire.bmp" at the filesystem root, so it is
        // skipped.
        if (folder.empty())
            continue;
        for (const char *extension : TextureFileExtensions) {
            const std::string path = folder + "/" + cut + extension;
            if (IsFile(path))
                return path;
        }
    }
    return {};
}
