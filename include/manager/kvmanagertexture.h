// KvManagerTexture: the engine's single texture manager. It loads each
// texture once under its name without extension (fire.bmp is known as fire),
// keeps the KvCTexture objects in the object manager it derives from, hands
// out their OpenGL texture names by name or identifier, binds one as the
// current texture, and reports at Init whether the driver offers anisotropic
// filtering.
//
// Operations that take a name cut it at its first "." first. The failure
// messages of Load go to the manager's output stream; the error line of the
// lookups goes to the engine's message stream (tools/kvmessages.h).
#pragma once

#include <string>

#include "kvtypes.h"
#include "manager/kvmanagerobject.h"
#include "object/kvcaction.h"
#include "object/kvctexture.h"

class KvManagerTexture : public KvManagerObject<KvCTexture> {
public:
    // The program's texture manager, made on the first call (without Init).
    // A second call writes "Error singleton already created" to the engine's
    // message stream and
    // returns the first one.
    static KvManagerTexture *CreateSingleton();
    // The same instance without the warning, made on first use: engine code
    // that only needs the manager (a particle system naming its texture)
    // must not look like a second creation.
    static KvManagerTexture *Instance();

    // Public so that tests and tools can keep managers of their own.
    KvManagerTexture();
    ~KvManagerTexture() override = default;

    // A new empty table, then the anisotropy report on the output stream.
    void Init() override;
    // Does nothing; answers true.
    bool Init(std::string FileName);
    // Clears the current texture and removes every stored texture.
    void Reset() override;

    // True when no engine object of any type is registered under the name
    // (cut at its first "."), that is when the texture still has to be loaded.
    bool CheckExist(std::string name);
    // Loads the texture of that name from the texture folder and stores it,
    // unless the name is registered already (then true at once). False, with
    // a line on the output stream, when the image is missing, broken or
    // refused; nothing is stored then.
    bool Load(std::string FileName);
    // Load(FileName).
    bool Add(std::string FileName);
    // Stores the texture through the registry unless its name is taken
    // (then true, nothing stored).
    bool Add(KvCTexture object);

    // Binds the stored texture of that name and makes it current. A texture
    // not stored yet is loaded, and the answer is still false.
    bool SetCurrentObject(std::string Name);
    // Binds the texture stored under id and makes it current; false when none.
    bool SetCurrentObject(Korvane::KvId id);
    // The OpenGL texture name of the stored texture of that name. A texture
    // not stored yet is loaded, and the answer is still -1.
    int GetTextureId(std::string Name);
    // The OpenGL texture name of the texture stored under id; -1 when none.
    int GetTextureId(Korvane::KvId id);

    // Code 31401 lists the textures. The answer is a copy of the action's
    // follow-up when it has one, else an action with code 0.
    KvCAction InputAction(KvCAction Action) override;

private:
    // Until a registry or a table is given, the program's registry (made and
    // initialised when needed) and a fresh table are used, so that the
    // instance engine code reaches through Instance() works without set-up.
    void EnsureReady();

    static bool SingletonCreated;
    static KvManagerTexture *Singleton;
};
