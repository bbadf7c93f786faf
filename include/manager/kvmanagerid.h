// KvManagerId: the engine's registry of objects. It hands every recorded
// object a fresh identifier, makes its name unique across the registry by
// appending a number to it, cuts its type text to the plain class form and
// keeps a table from identifier to (identifier, name, type) for lookups and
// listings. One registry per program, made by CreateSingleton.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "kvtypes.h"
#include "manager/kvmanager.h"
#include "object/kvcobject.h"

// One recorded object as the registry remembers it.
struct KvIdEntry {
    Korvane::KvId Id = -1;
    std::string Name;
    std::string Type;
};

class KvManagerId : public KvManager {
public:
    // The program's registry: made on the first call (without Init); later
    // calls write "Error singleton already created" to the engine's message
    // stream (tools/kvmessages.h) and return
    // the first one.
    static KvManagerId *CreateSingleton();

    // Public so that tests and tools can keep registries of their own; the
    // engine uses the singleton.
    KvManagerId();
    // Frees the table. Not guarded: nothing in it can throw, and a destructor
    // cannot pass an exception on.
    ~KvManagerId() override = default;

    // Starts a new, empty table.
    void Init() override;
    // Drops the table, restarts identifiers at 0 and starts a new table.
    void Reset() override;

    // Name as it is when no entry carries it, else the first free one of
    // Name0, Name1, ... Name9, Name10, ..., the number always on the stem.
    // occu is the number the previous try appended (0 on the first).
    std::string GetAviableName(std::string Name, std::string Type, int occu);

    // Gives the object the next identifier, a unique name and the type text
    // cut at " *", records it and writes the "New Id :" line. Any failure is
    // thrown as KvCExpRecordObject.
    Korvane::KvId RecordObject(KvCObject &object);
    // The same on a pointed-to object; failures go on unchanged
    // (KvCExpNullPointer for no object).
    Korvane::KvId RecordObject(KvCObject *object);

    // The identifier of the entry named Name (case-sensitive), -1 when none;
    // names are unique across all types, so Type takes no part.
    Korvane::KvId GetObjectId(std::string Name, std::string Type);
    // The recorded name, or "NoName" for an identifier never given.
    std::string GetObjectName(Korvane::KvId id);
    // The recorded type text, or "NoName" for an identifier never given.
    std::string GetObjectType(Korvane::KvId id);

    // One line per entry in rising identifier order on the output stream.
    void List();
    // Whether Init has made the table, so that a manager handed this registry
    // can tell whether it is ready to record.
    bool HasTable() const { return Table != nullptr; }

    // Code 31501 lists the table. The answer is a copy of the action's
    // follow-up when it has one, else an action with code 0.
    KvCAction InputAction(KvCAction Action) override;

private:
    using TableType = std::map<Korvane::KvId, KvIdEntry>;

    // The recording steps shared by both forms of RecordObject.
    Korvane::KvId Record(KvCObject &object);

    int NextId;
    std::unique_ptr<TableType> Table;
    // The scans' position; scans therefore never nest.
    TableType::iterator Cursor;

    static bool SingletonCreated;
    static KvManagerId *Singleton;
};
