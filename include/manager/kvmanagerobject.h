// KvManagerObject<TypeA>: a manager that keeps engine objects of one type,
// each a copy stored under the identifier the registry gave it when added.
// Derived managers (the texture manager) set and use the current object.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "kvexception.h"
#include "kvguard.h"
#include "kvtypes.h"
#include "manager/kvmanager.h"
#include "manager/kvmanagerid.h"
#include "tools/kvsafetext.h"

template <class TypeA>
class KvManagerObject : public KvManager {
public:
    // No table until Init, no registry until SetManagerId.
    KvManagerObject();
    // Frees the table and the objects in it. Not guarded: nothing in it can
    // throw, and a destructor cannot pass an exception on.
    ~KvManagerObject() override = default;

    // Clears the current object and starts a new, empty table.
    void Init() override;
    // Clears the current object and removes every stored object.
    void Reset() override;
    // The header with TypeA's type text, one line per object, the total and
    // the current identifier, on the output stream.
    void List();
    // Records a copy of object in the registry and stores it; false, with a
    // line on the output stream, when that fails. The caller's object stays
    // as it was.
    bool Add(TypeA object);
    // The object stored under id, or none.
    TypeA *GetObject(Korvane::KvId id);

    // The registry through which Add records objects; the caller keeps it alive.
    void SetManagerId(KvManagerId *managerId) { ManagerId = managerId; }
    // The registry set last, or none.
    KvManagerId *GetManagerId() const { return ManagerId; }

protected:
    using TableType = std::map<Korvane::KvId, TypeA>;

    std::unique_ptr<TableType> Table;
    // The listing's position; listings therefore never nest.
    typename TableType::iterator Cursor;
    KvManagerId *ManagerId;
    Korvane::KvId CurrentId;
};

template <class TypeA>
KvManagerObject<TypeA>::KvManagerObject() : Cursor(), ManagerId(nullptr), CurrentId(-1)
{
    KV_GUARD_BEGIN("KvManagerObject<TypeA>::KvManagerObject()");
    KV_GUARD_END;
}

template <class TypeA>
void KvManagerObject<TypeA>::Init()
{
    KV_GUARD_BEGIN("void KvManagerObject<TypeA>::Init()");
    CurrentId = -1;
    Table = std::make_unique<TableType>();
    Cursor = Table->end();
    KV_GUARD_END;
}

template <class TypeA>
void KvManagerObject<TypeA>::Reset()
{
    KV_GUARD_BEGIN("void KvManagerObject<TypeA>::Reset()");
    CurrentId = -1;
    if (Table) {
        Table->clear();
        Cursor = Table->end();
    }
    KV_GUARD_END;
}

template <class TypeA>
void KvManagerObject<TypeA>::List()
{
    KV_GUARD_BEGIN("void KvManagerObject<TypeA>::List()");
    static const std::string rule(65, '-');
    std::ostream &out = GetOutputStream();
    // Every engine class writes its type text in its constructor.
    out << "---------------List of Object Type :" << TypeA().GetType() << "--------------"
        << std::endl;
    size_t count = 0;
    if (Table) {
        for (Cursor = Table->begin(); Cursor != Table->end(); ++Cursor) {
            out << " Id:" << Cursor->second.GetId()
                << " Name :" << Korvane::SafeText(Cursor->second.GetName()) << std::endl;
        }
        count = Table->size();
    }
    out << rule << std::endl;
    out << " Number Total of Object : " << count << std::endl;
    out << " Current Object Id : " << CurrentId << std::endl;
    out << rule << std::endl;
    KV_GUARD_END;
}

template <class TypeA>
bool KvManagerObject<TypeA>::Add(TypeA object)
{
    KV_GUARD_BEGIN("bool KvManagerObject<TypeA>::Add(TypeA object)");
    try {
        // Checked before recording so that a manager not ready leaves no
        // entry in the registry either.
        if (!Table || ManagerId == nullptr)
            throw KvCExpNullPointer();
        const Korvane::KvId id = ManagerId->RecordObject(object);
        // An identifier already stored means the registry was reset under
        // this manager; replacing the stored object would lose it.
        if (!Table->try_emplace(id, object).second) {
            GetOutputStream() << "Managerobject:: Exception add object" << std::endl;
            return false;
        }
        return true;
    } catch (const KvCExpRecordObject &) {
        GetOutputStream() << "Managerobject:: Exception record object" << std::endl;
        return false;
    } catch (...) {
        GetOutputStream() << "Managerobject:: Exception add object" << std::endl;
        return false;
    }
    KV_GUARD_END;
}

template <class TypeA>
TypeA *KvManagerObject<TypeA>::GetObject(Korvane::KvId id)
{
    KV_GUARD_BEGIN("TypeA *KvManagerObject<TypeA>::GetObject(Korvane::KvId id)");
    if (!Table)
        return nullptr;
    const auto found = Table->find(id);
    return found == Table->end() ? nullptr : &found->second;
    KV_GUARD_END;
}
