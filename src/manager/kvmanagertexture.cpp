// KvManagerTexture: loading textures once by name, lookups by name and by
// identifier, binding, the listing action and the anisotropy report.
#include "manager/kvmanagertexture.h"

#include <GL/gl.h>

#include <iostream>

#include "kvexception.h"
#include "kvguard.h"
#include "tools/kvsafetext.h"
#include "tools/kvmessages.h"

#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
// Supplies the extension's token for GL headers that do not define it.
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

// The flag marks only a CreateSingleton call. Instance can build the singleton on its own without
// setting it.
bool KvManagerTexture::SingletonCreated = false;
KvManagerTexture *KvManagerTexture::Singleton = nullptr;

namespace {

// Texture names are known without extension: only "." starts one.
std::string CutName(std::string name)
{
    // "fire.bmp" and "fire" end up naming the same texture in the registry.
    const size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// Passed as the type to GetObjectId, which ignores it, so a texture lookup also matches a name
// recorded under any other type.
const char *const kTextureType = "class KvCTexture";

}  // namespace

KvManagerTexture *KvManagerTexture::CreateSingleton()
{
    KV_GUARD_BEGIN("KvManagerTexture *KvManagerTexture::CreateSingleton()");
    // A second call logs the error and returns the same instance; Instance creates that instance
    // only if it is still missing.
    if (SingletonCreated) {
        Korvane::KvMessageStream() << "Error singleton already created" << std::endl;
        return Singleton;
    }
    SingletonCreated = true;
    return Instance();
    KV_GUARD_END;
}

KvManagerTexture *KvManagerTexture::Instance()
{
    KV_GUARD_BEGIN("KvManagerTexture *KvManagerTexture::Instance()");
    if (Singleton == nullptr)
        Singleton = new KvManagerTexture();
    return Singleton;
    KV_GUARD_END;
}

KvManagerTexture::KvManagerTexture()
{
    KV_GUARD_BEGIN("KvManagerTexture::KvManagerTexture()");
    KV_GUARD_END;
}

void KvManagerTexture::Init()
{
    KV_GUARD_BEGIN("void KvManagerTexture::Init()");
    KvManagerObject<KvCTexture>::Init();
    // Only reported, not kept: each texture asks the driver when it loads.
    if (KvCTexture::HasAnisotropicFiltering()) {
        GLfloat largest = 0.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
        GetOutputStream() << "GL_EXT_texture_filter_anisotropic actif :" << largest << std::endl;
    }
    KV_GUARD_END;
}

// Ignores the file name and always reports success.
bool KvManagerTexture::Init(std::string FileName)
{
    KV_GUARD_BEGIN("bool KvManagerTexture::Init(std::string FileName)");
    (void)FileName;
    return true;
    KV_GUARD_END;
}

void KvManagerTexture::Reset()
{
    KV_GUARD_BEGIN("void KvManagerTexture::Reset()");
    KvManagerObject<KvCTexture>::Reset();
    KV_GUARD_END;
}

void KvManagerTexture::EnsureReady()
{
    // Lets lookups run before Init. It joins the shared identifier registry, gives that registry a
    // table if it has none, and builds this manager's own table if missing.
    if (ManagerId == nullptr) {
        KvManagerId *registry = KvManagerId::CreateSingleton();
        if (!registry->HasTable())
            registry->Init();
        SetManagerId(registry);
    }
    if (!Table)
        KvManagerObject<KvCTexture>::Init();
}

bool KvManagerTexture::CheckExist(std::string name)
{
    KV_GUARD_BEGIN("bool KvManagerTexture::CheckExist(std::string name)");
    EnsureReady();
    // True means the name is still free. Callers load or store a texture only when this holds.
    return ManagerId->GetObjectId(CutName(std::move(name)), kTextureType) == -1;
    KV_GUARD_END;
}

bool KvManagerTexture::Load(std::string FileName)
{
    KV_GUARD_BEGIN("bool KvManagerTexture::Load(std::string FileName)");
    const std::string name = CutName(std::move(FileName));
    // A name already known counts as loaded, so each texture is read from disk once, however often
    // it is asked for.
    if (!CheckExist(name))
        return true;
    try {
        KvCTexture texture(name);
        // A refused image leaves the texture without a loader. Storing it
        // would register the name for good with no image behind it, and
        // report success.
        if (texture.imageLoader == nullptr) {
            GetOutputStream() << "Exception unable to load texture not added" << std::endl;
            return false;
        }
        // Goes through Add(KvCTexture), which checks the name again before storing.
        return Add(texture);
    } catch (const KvCExpFileNotFound &) {
        GetOutputStream() << "Exception file not found texture not added" << std::endl;
        return false;
    } catch (const KvCExpNullPointer &) {
        GetOutputStream() << "Exception null pointer texture not added" << std::endl;
        return false;
    }
    KV_GUARD_END;
}

bool KvManagerTexture::Add(std::string FileName)
{
    KV_GUARD_BEGIN("bool KvManagerTexture::Add(std::string FileName)");
    return Load(std::move(FileName));
    KV_GUARD_END;
}

bool KvManagerTexture::Add(KvCTexture object)
{
    KV_GUARD_BEGIN("bool KvManagerTexture::Add(KvCTexture object)");
    EnsureReady();
    // A texture whose name is taken is not stored twice, yet the call still reports success.
    if (!CheckExist(object.GetName()))
        return true;
    return KvManagerObject<KvCTexture>::Add(object);
    KV_GUARD_END;
}

bool KvManagerTexture::SetCurrentObject(std::string Name)
{
    KV_GUARD_BEGIN("bool KvManagerTexture::SetCurrentObject(std::string Name)");
    EnsureReady();
    const std::string name = CutName(std::move(Name));
    // Looks the name up afresh, so CurrentId becomes -1 when the texture is absent.
    CurrentId = ManagerId->GetObjectId(name, kTextureType);
    if (KvCTexture *texture = GetObject(CurrentId)) {
        texture->SetActive();
        return true;
    }
    // A missing texture is loaded for later calls, but this call still returns false and binds
    // nothing. A failed load is only logged.
    if (!Load(name))
        Korvane::KvMessageStream() << "KvManagerTexture ::Exception can make :" << Korvane::SafeText(name)
                  << " Current object"
                  << std::endl;
    return false;
    KV_GUARD_END;
}

bool KvManagerTexture::SetCurrentObject(Korvane::KvId id)
{
    KV_GUARD_BEGIN("bool KvManagerTexture::SetCurrentObject(Korvane::KvId id)");
    KvCTexture *texture = GetObject(id);
    if (texture == nullptr)
        return false;
    // CurrentId changes only once the texture is found, so a bad id keeps the previous one.
    CurrentId = id;
    try {
        texture->SetActive();
    } catch (...) {
        Korvane::KvMessageStream() << "KvManagerTexture ::Exception can make :" << CurrentId << " Current object"
                  << std::endl;
        return false;
    }
    return true;
    KV_GUARD_END;
}

int KvManagerTexture::GetTextureId(std::string Name)
{
    KV_GUARD_BEGIN("int KvManagerTexture::GetTextureId(std::string Name)");
    EnsureReady();
    const std::string name = CutName(std::move(Name));
    CurrentId = ManagerId->GetObjectId(name, kTextureType);
    // Returns the texture's GL name. A missing texture is loaded instead, and this call gives -1
    // even when that load succeeds.
    if (const KvCTexture *texture = GetObject(CurrentId))
        return static_cast<int>(texture->textureId);
    if (!Load(name))
        Korvane::KvMessageStream() << "KvManagerTexture ::Exception can make :" << Korvane::SafeText(name)
                  << " Current object"
                  << std::endl;
    return -1;
    KV_GUARD_END;
}

int KvManagerTexture::GetTextureId(Korvane::KvId id)
{
    KV_GUARD_BEGIN("int KvManagerTexture::GetTextureId(Korvane::KvId id)");
    try {
        const KvCTexture *texture = GetObject(id);
        if (texture == nullptr)
            return -1;
        // CurrentId follows successful lookups only.
        CurrentId = id;
        return static_cast<int>(texture->textureId);
    } catch (...) {
        Korvane::KvMessageStream() << "KvManagerTexture ::Exception can make :" << CurrentId << " Current object"
                  << std::endl;
        return -1;
    }
    KV_GUARD_END;
}

KvCAction KvManagerTexture::InputAction(KvCAction Action)
{
    KV_GUARD_BEGIN("KvCAction KvManagerTexture::InputAction(KvCAction Action)");
    // Action 31401 lists the textures. The action chain is then passed on the same way as in the
    // identifier manager.
    if (Action.Action == 31401)
        List();
    if (Action.NextAction != nullptr)
        return KvCAction(*Action.NextAction);
    return KvCAction(0);
    KV_GUARD_END;
}
