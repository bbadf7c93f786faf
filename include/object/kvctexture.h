// KvCTexture: the engine object for one OpenGL texture. It reads its image
// from "../Data/Textures/" with KvCImageLoader, uploads it as a mipmapped,
// repeating, trilinearly filtered 2D texture and binds it on request.
//
// Copies share the OpenGL texture and the loader: the texture manager keeps
// its textures by value, and a copy must stay usable after the texture it was
// copied from is gone. The loader is held by a shared pointer, so the last
// copy frees the pixels; the OpenGL texture is never deleted by a texture,
// since no copy knows whether another one still draws with it, nor whether
// its context is still current when it dies.
#pragma once

#include <GL/gl.h>

#include <memory>
#include <string>

#include "object/kvcobject.h"
#include "tools/kvcimageloader.h"

// The OpenGL formats and size in which a loaded image goes to the card.
struct KvTextureUpload {
    GLint internalFormat = 0;
    GLint width = 0;
    GLint height = 0;
    GLenum format = 0;
};

class KvCTexture : public KvCObject {
public:
    // The folder every texture name is looked up in, relative to the
    // working directory.
    static constexpr const char *Folder = "../Data/Textures/";

    // Named "KvCTexture", nothing loaded: textureId 0, no loader.
    KvCTexture();
    // The same, then LoadFile(FileName); its answer is dropped.
    explicit KvCTexture(std::string FileName);
    ~KvCTexture() override = default;

    KvCTexture(const KvCTexture &) = default;
    KvCTexture &operator=(const KvCTexture &) = default;

    // Keeps the name up to its first "."; fire.bmp is known as fire.
    void SetName(std::string Name);
    // Binds this texture to GL_TEXTURE_2D (texture 0 before the first load).
    void SetActive();
    // Names the texture after FileName (cut at its first "."), reads the image
    // "../Data/Textures/" + FileName and uploads it with all mipmap levels.
    // False, with a line on the engine's message stream (tools/kvmessages.h),
    // when the image is refused; a missing
    // file or a broken PCX throws. A failed load keeps the earlier texture and
    // loader. Needs a current OpenGL context.
    bool LoadFile(std::string FileName) override;

    // How the loader's image is handed to OpenGL, by its kind: RGB for BMP and
    // PPM, RGB or RGBA for TGA, the scaled RGBA image for PCX. False for a
    // loader that holds no image.
    static bool UploadFormat(const KvCImageLoader &loader, KvTextureUpload &out);

    // Whether the current context offers anisotropic filtering: its extension
    // string holds "GL_EXT_texture_filter_anisotropic".
    static bool HasAnisotropicFiltering();
    // Tests replace the extension string the check above reads; null gives the
    // driver's own back.
    static void SetExtensionStringOverride(const char *extensions);

    // The OpenGL texture name of the last successful load; 0 before.
    GLuint textureId;
    // The loader of the last successful load, holding its image; none before.
    std::shared_ptr<KvCImageLoader> imageLoader;
};
