// KvCTexture: loading an image from the texture folder, its mipmapped upload
// and the anisotropic-filtering check shared with the texture manager.
#include "object/kvctexture.h"
#include "object/kvtextureoutline.h"

#include <GL/glu.h>

#include <cstring>
#include <iostream>
#include <optional>

#include "kvguard.h"
#include "kvtypes.h"
#include "tools/kvsafetext.h"
#include "tools/kvmessages.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace {

std::optional<std::string> &ExtensionOverride()
{
    static std::optional<std::string> text;
    return text;
}

}  // namespace

KvCTexture::KvCTexture() : textureId(0)
{
    KV_GUARD_BEGIN("KvCTexture::KvCTexture()");
    SetName("KvCTexture");
    Type = KvTypeText("KvCTexture");
    KV_GUARD_END;
}

KvCTexture::KvCTexture(std::string FileName) : textureId(0)
{
    KV_GUARD_BEGIN("KvCTexture::KvCTexture(std::string FileName)");
    SetName("KvCTexture");
    Type = KvTypeText("KvCTexture");
    LoadFile(std::move(FileName));
    KV_GUARD_END;
}

void KvCTexture::SetName(std::string Name)
{
    KV_GUARD_BEGIN("void KvCTexture::SetName(std::string Name)");
    const size_t dot = Name.find('.');
    if (dot != std::string::npos)
        Name.erase(dot);
    KvCObject::SetName(std::move(Name));
    KV_GUARD_END;
}

void KvCTexture::SetActive()
{
    KV_GUARD_BEGIN("void KvCTexture::SetActive()");
    glBindTexture(GL_TEXTURE_2D, textureId);
    KV_GUARD_END;
}

bool KvCTexture::LoadFile(std::string FileName)
{
    KV_GUARD_BEGIN("bool KvCTexture::LoadFile(std::string FileName)");
    // The loader is published only once the texture is on the card, so a
    // refused image leaves textureId and imageLoader describing the same,
    // earlier texture.
    auto loader = std::make_shared<KvCImageLoader>();
    SetName(FileName);
    KvTextureUpload upload;
    if (!loader->LoadImage(Folder + FileName) || !UploadFormat(*loader, upload)) {
        Korvane::KvMessageStream() << "KvCTexture Exception::unable to load file " << Korvane::SafeText(FileName)
                  << std::endl;
        return false;
    }

    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Asking for anisotropy where the extension is missing is a GL error.
    if (HasAnisotropicFiltering()) {
        GLfloat largest = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, largest);
    }

    // The loader's rows are tightly packed; with OpenGL's default 4-byte row
    // alignment an RGB row of a width that is not a multiple of 4 would be
    // read past its end (and past the buffer on the last row).
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    const GLint built = gluBuild2DMipmaps(GL_TEXTURE_2D, upload.internalFormat, upload.width,
                                          upload.height, upload.format, GL_UNSIGNED_BYTE,
                                          loader->data.get());
    glPopClientAttrib();
    if (built != 0) {
        // An incomplete texture would draw as nothing while claiming success.
        glDeleteTextures(1, &id);
        Korvane::KvMessageStream() << "KvCTexture Exception::unable to load file " << Korvane::SafeText(FileName)
                  << std::endl;
        return false;
    }

    textureId = id;
    imageLoader = std::move(loader);
    KvTextureOutlines::Measure(id);
    return true;
    KV_GUARD_END;
}

bool KvCTexture::UploadFormat(const KvCImageLoader &loader, KvTextureUpload &out)
{
    switch (loader.type) {
    case TEXTURE_BMP:
        out = {GL_RGB, loader.width, loader.height, GL_RGB};
        break;
    case TEXTURE_TGA:
    case TEXTURE_PNG:
        out = {loader.channels, loader.width, loader.height,
               static_cast<GLenum>(loader.channels == 4 ? GL_RGBA : GL_RGB)};
        break;
    case TEXTURE_PCX:
        out = {GL_RGBA, loader.scaledWidth, loader.scaledHeight, GL_RGBA};
        break;
    case TEXTURE_PPM:
        out = {3, loader.width, loader.height, GL_RGB};
        break;
    default:
        return false;
    }
    return loader.data != nullptr && out.width > 0 && out.height > 0;
}

bool KvCTexture::HasAnisotropicFiltering()
{
    const std::optional<std::string> &forced = ExtensionOverride();
    if (forced)
        return forced->find("GL_EXT_texture_filter_anisotropic") != std::string::npos;
    // No extension string (no current context) means no extension.
    const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr &&
           std::strstr(extensions, "GL_EXT_texture_filter_anisotropic") != nullptr;
}

void KvCTexture::SetExtensionStringOverride(const char *extensions)
{
    if (extensions)
        ExtensionOverride() = std::string(extensions);
    else
        ExtensionOverride().reset();
}
