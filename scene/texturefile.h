// Which file a texture name stands for, by the engine's rule: the name is cut
// at its first "." (as the texture manager and KvCTexture name textures:
// "fire.bmp" is the texture fire), and the image loader's extensions are
// tried in the order it probes them. The editor's Load, the preview's start
// texture and the renderer find textures this one way.
#pragma once

#include <string>
#include <vector>

// The extensions a texture file may have, in the order they are tried.
inline constexpr const char *TextureFileExtensions[] = {".bmp", ".pcx", ".tga", ".ppm", ".png"};

// Whether `name` can name a texture: something is left once it is cut at its
// first ".", and that holds no "/" or "\". Names from effect files are
// outside input; one like "../x" must never lead outside the texture folders.
bool IsPlainTextureName(const std::string &name);

// The texture folder that goes with an effect file: "../Textures" beside the
// folder that holds it (Data/ParticuleSystem/fire.part has Data/Textures/).
std::string EffectTextureFolder(const std::string &effectPath);

// The file of texture `name` in the first folder of `folders` that holds one
// (folder + "/" + the cut name + an extension, the extensions tried in order
// within each folder); empty when none does or the name is not plain.
std::string FindTextureFile(const std::string &name, const std::vector<std::string> &folders);
