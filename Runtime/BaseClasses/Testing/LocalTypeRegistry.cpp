/*
 * Wraps a private TypeRegistry whose registrations write into static class records shared with the
 * rest of the process. Each registration first saves the record's old value, and the destructor
 * writes the saved values back.
 */
#include "Runtime/BaseClasses/Testing/LocalTypeRegistry.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/BaseClasses/Object.h"

LocalTypeRegistry::LocalTypeRegistry() : m_Saved(kMemDefault)
{
    // Object's shared record is overwritten here as well. It is saved first and so restored last.
    Register(&Object::s_TypeRecord, 0, "Object", nullptr, true);
}

LocalTypeRegistry::~LocalTypeRegistry()
{
    // Newest first: a record saved twice ends with its oldest value.
    for (size_t i = m_Saved.size(); i > 0; --i)
        *m_Saved[i - 1].where = m_Saved[i - 1].value;
}

// Copies the whole record, since registration replaces every field. Null is skipped here and left
// for the registry to report.
void LocalTypeRegistry::Save(TypeRecord* type)
{
    if (type != nullptr)
        m_Saved.push_back(SavedRecord{type, *type});
}

void LocalTypeRegistry::Register(const TypeRegistrationDesc& desc)
{
    // The order matters: RegisterType overwrites the record, so saving afterwards would keep the
    // new value.
    Save(desc.type);
    m_Registry.RegisterType(desc);
}

void LocalTypeRegistry::Register(TypeRecord* type, int32_t classID, const char* name, const TypeRecord* base,
                                 bool isAbstract, const char* classNamespace, ClassCallback initializeClass,
                                 ClassCallback postInitializeClass, ClassCallback cleanupClass)
{
    TypeRegistrationDesc desc;
    desc.init.base = base;
    desc.init.className = name;
    desc.init.classNamespace = classNamespace;
    desc.init.classID = classID;
    desc.init.isAbstract = isAbstract ? 1 : 0;
    desc.type = type;
    desc.initializeClass = initializeClass;
    desc.postInitializeClass = postInitializeClass;
    desc.cleanupClass = cleanupClass;
    Register(desc);
}

void LocalTypeRegistry::RegisterNonObjectType(int32_t classID, TypeRecord* type, const char* name,
                                              const char* classNamespace)
{
    Save(type);
    m_Registry.RegisterNonObjectType(classID, type, name, classNamespace);
}

void LocalTypeRegistry::Initialize()
{
    m_Registry.InitializeAllTypes();
}
