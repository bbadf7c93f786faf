// KvManagerId: identifiers, unique names, the table and its listing.
#include "manager/kvmanagerid.h"

#include <algorithm>
#include <iostream>

#include "kvexception.h"
#include "kvguard.h"
#include "tools/kvmessages.h"

// The flag lets a second CreateSingleton call hand back the existing instance instead of building
// another.
bool KvManagerId::SingletonCreated = false;
KvManagerId *KvManagerId::Singleton = nullptr;

namespace {

// Decimal digits of a non-negative number.
size_t DigitCount(int value)
{
    // Counts by repeated division: 0 and 9 give 1, 10 gives 2, and 123 gives 3.
    size_t digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

KvManagerId *KvManagerId::CreateSingleton()
{
    KV_GUARD_BEGIN("KvManagerId *KvManagerId::CreateSingleton()");
    // A second call logs the error and returns the first instance, so every caller shares one
    // registry.
    if (SingletonCreated) {
        Korvane::KvMessageStream() << "Error singleton already created" << std::endl;
        return Singleton;
    }
    SingletonCreated = true;
    Singleton = new KvManagerId();
    return Singleton;
    KV_GUARD_END;
}

KvManagerId::KvManagerId() : NextId(0), Cursor()
{
    KV_GUARD_BEGIN("KvManagerId::KvManagerId()");
    KV_GUARD_END;
}

void KvManagerId::Init()
{
    KV_GUARD_BEGIN("void KvManagerId::Init()");
    // Any old table is replaced by an empty one. Cursor starts at end and points at nothing until
    // a lookup or a listing walks the table.
    Table = std::make_unique<TableType>();
    Cursor = Table->end();
    KV_GUARD_END;
}

void KvManagerId::Reset()
{
    KV_GUARD_BEGIN("void KvManagerId::Reset()");
    if (Table)
        Table->clear();
    Table.reset();
    // Cursor is cleared because its old iterator belonged to the table just freed.
    Cursor = TableType::iterator();
    // After a reset, identifiers are handed out again from zero.
    NextId = 0;
    Init();
    KV_GUARD_END;
}

std::string KvManagerId::GetAviableName(std::string Name, std::string Type, int occu)
{
    KV_GUARD_BEGIN("std::string KvManagerId::GetAviableName(std::string Name, std::string Type, int occu)");
    // Each try strips the number the previous try appended and appends the
    // next one, so the number always stands on the stem: A, A0 .. A9, A10.
    // A loop rather than a call per try keeps thousands of alike names off
    // the stack.
    for (;;) {
        if (GetObjectId(Name, Type) == -1)
            return Name;
        if (occu > 0) {
            // Strips as many characters as the previous number had. Worked: with occu 10 the last
            // try appended "9", so "A9" loses one character and becomes "A10". The min keeps the
            // strip within the name's length.
            const size_t strip = std::min(DigitCount(occu - 1), Name.size());
            Name.erase(Name.size() - strip);
        }
        Name += std::to_string(occu);
        ++occu;
    }
    KV_GUARD_END;
}

Korvane::KvId KvManagerId::Record(KvCObject &object)
{
    if (!Table)
        throw KvCExpNullPointer();
    // Identifiers come from a counter, so each call gets a new one, even for an object recorded
    // before.
    const Korvane::KvId id = NextId;
    object.SetId(id);
    ++NextId;

    std::string type = object.GetType();
    // The type is cut at " *", so "class KvCTexture *" is stored as "class KvCTexture".
    const size_t star = type.find(" *");
    if (star != std::string::npos)
        type.erase(star);

    // The unique name is chosen with the untrimmed type. GetObjectId ignores the type, so names
    // end up unique across all types.
    object.SetName(GetAviableName(object.GetName(), object.GetType(), 0));
    object.SetType(type);

    KvIdEntry entry{object.GetId(), object.GetName(), object.GetType()};
    (*Table)[entry.Id] = entry;

    GetOutputStream() << "New Id :" << entry.Id << "  For name:" << entry.Name
                      << " Type:" << entry.Type << std::endl;
    return entry.Id;
}

Korvane::KvId KvManagerId::RecordObject(KvCObject &object)
{
    KV_GUARD_BEGIN("Korvane::KvId KvManagerId::RecordObject(KvCObject &object)");
    try {
        return Record(object);
    } catch (...) {
        // Any failure inside Record, including a missing table, reaches the caller as
        // KvCExpRecordObject.
        throw KvCExpRecordObject();
    }
    KV_GUARD_END;
}

Korvane::KvId KvManagerId::RecordObject(KvCObject *object)
{
    KV_GUARD_BEGIN("Korvane::KvId KvManagerId::RecordObject(KvCObject *object)");
    // Unlike the reference overload, this one lets KvCExpNullPointer through unwrapped, both for a
    // null object and for a missing table.
    if (object == nullptr)
        throw KvCExpNullPointer();
    return Record(*object);
    KV_GUARD_END;
}

Korvane::KvId KvManagerId::GetObjectId(std::string Name, std::string Type)
{
    KV_GUARD_BEGIN("Korvane::KvId KvManagerId::GetObjectId(std::string Name, std::string Type)");
    (void)Type;
    if (!Table)
        return -1;
    // A linear walk by name in which the first match wins and the type plays no part. It leaves
    // Cursor on the match, or at end when there is none.
    for (Cursor = Table->begin(); Cursor != Table->end(); ++Cursor) {
        if (Cursor->second.Name == Name)
            return Cursor->second.Id;
    }
    return -1;
    KV_GUARD_END;
}

std::string KvManagerId::GetObjectName(Korvane::KvId id)
{
    KV_GUARD_BEGIN("std::string KvManagerId::GetObjectName(Korvane::KvId id)");
    if (Table) {
        const auto found = Table->find(id);
        if (found != Table->end())
            return found->second.Name;
    }
    // An unknown id or a missing table gives the text "NoName" rather than an error.
    return "NoName";
    KV_GUARD_END;
}

std::string KvManagerId::GetObjectType(Korvane::KvId id)
{
    KV_GUARD_BEGIN("std::string KvManagerId::GetObjectType(Korvane::KvId id)");
    if (Table) {
        const auto found = Table->find(id);
        if (found != Table->end())
            return found->second.Type;
    }
    // The type lookup also answers "NoName" for an unknown id.
    return "NoName";
    KV_GUARD_END;
}

void KvManagerId::List()
{
    KV_GUARD_BEGIN("void KvManagerId::List()");
    if (!Table)
        return;
    std::ostream &out = GetOutputStream();
    // Reuses the shared Cursor, so a listing leaves it at end.
    for (Cursor = Table->begin(); Cursor != Table->end(); ++Cursor) {
        const KvIdEntry &entry = Cursor->second;
        out << "Id :" << entry.Id << "  For name:" << entry.Name << " Type:" << entry.Type
            << std::endl;
    }
    KV_GUARD_END;
}

KvCAction KvManagerId::InputAction(KvCAction Action)
{
    KV_GUARD_BEGIN("KvCAction KvManagerId::InputAction(KvCAction Action)");
    // Action 31501 triggers the listing. Every action then passes on its NextAction, or an action
    // of 0 when there is none.
    if (Action.Action == 31501)
        List();
    if (Action.NextAction != nullptr)
        return KvCAction(*Action.NextAction);
    return KvCAction(0);
    KV_GUARD_END;
}
