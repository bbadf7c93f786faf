/*
 * Gives every object the name KVCOBJECTERROR, its type text and Id -1 until something sets them;
 * Draw does nothing, and LoadFile ignores the file and returns true.
 */
#include "object/kvcobject.h"

#include "kvguard.h"

KvCObject::KvCObject()
{
    Name = "KVCOBJECTERROR";
    Type = KvTypeText("KvCObject");
    Id = -1;
}

KvCObject::KvCObject(std::string FileName) : KvCObject()
{
    KvCObject::LoadFile(std::move(FileName));
}

void KvCObject::Draw()
{
    KV_GUARD_BEGIN("void KvCObject::Draw()");
    KV_GUARD_END;
}

bool KvCObject::LoadFile(std::string FileName)
{
    KV_GUARD_BEGIN("bool KvCObject::LoadFile(std::string FileName)");
    (void)FileName;
    return true;
    KV_GUARD_END;
}
