// KvCObject: the base of every engine object (identifier, name, type text),
// and KvIdName, the (identifier, name) pair the registry hands back.
#pragma once

#include <string>

#include "kvtypes.h"

struct KvIdName {
    Korvane::KvId Id = -1;
    std::string Name;
};

class KvCObject {
public:
    KvCObject();
    // Default values, then this class's own LoadFile (whose answer is dropped).
    explicit KvCObject(std::string FileName);
    virtual ~KvCObject() = default;

    KvCObject(const KvCObject &) = default;
    KvCObject &operator=(const KvCObject &) = default;
    KvCObject(KvCObject &&) = default;
    KvCObject &operator=(KvCObject &&) = default;

    // Draws nothing; derived objects draw themselves.
    virtual void Draw();
    // Reads nothing and answers true; derived objects load their own files.
    virtual bool LoadFile(std::string FileName);

    Korvane::KvId GetId() const { return Id; }
    void SetId(Korvane::KvId id) { Id = id; }
    std::string GetName() const { return Name; }
    void SetName(std::string name) { Name = std::move(name); }
    std::string GetType() const { return Type; }
    void SetType(std::string type) { Type = std::move(type); }
    // The name from the pair, then its identifier.
    void SetIdName(KvIdName idName)
    {
        Name = std::move(idName.Name);
        Id = idName.Id;
    }

protected:
    Korvane::KvId Id;
    std::string Name;
    std::string Type;
};
