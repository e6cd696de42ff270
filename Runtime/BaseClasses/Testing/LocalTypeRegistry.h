// A type registry of a test's own: it registers Object (ClassID 0, abstract,
// no base, no factory) and whatever classes the test adds, numbers them, and
// on destruction puts every class record it wrote (Object's included) back to
// the value it had before. Tests thereby number a small tree of their own
// without depending on, or disturbing, the engine's numbering in the global
// registry.
//
//     TypeRecord s_Base, s_Derived;               // static records of the test
//     LocalTypeRegistry types;
//     types.Register(&s_Base, 1000, "Base", TypeOf<Object>());
//     types.Register(&s_Derived, 1001, "Derived", &s_Base);
//     types.Initialize();
//     EXPECT_TRUE(s_Derived.IsDerivedFrom(&s_Base));
//
// Main thread, as the registry's registration is. Records registered in two
// live LocalTypeRegistry objects at once are restored in reverse order of
// destruction, so nest them like scopes.
#pragma once

#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class LocalTypeRegistry
{
public:
    // A fresh registry with Object registered (not numbered yet).
    LocalTypeRegistry();
    // Restores every record written through this fixture.
    ~LocalTypeRegistry();
    LocalTypeRegistry(const LocalTypeRegistry&) = delete;
    LocalTypeRegistry& operator=(const LocalTypeRegistry&) = delete;

    // Registers desc (e.g. from MakeTypeRegistration<T>) after saving the
    // record it writes. A null record is refused by the registry with its
    // error.
    void Register(const TypeRegistrationDesc& desc);
    // A class given by hand: record, ClassID, name, base (null for a root),
    // flags and callbacks; no factory, size -1, empty namespace unless given.
    void Register(TypeRecord* type, int32_t classID, const char* name, const TypeRecord* base,
                  bool isAbstract = false, const char* classNamespace = "", ClassCallback initializeClass = nullptr,
                  ClassCallback postInitializeClass = nullptr, ClassCallback cleanupClass = nullptr);
    // A non-object type (no base, size 0), root of its own tree.
    void RegisterNonObjectType(int32_t classID, TypeRecord* type, const char* name, const char* classNamespace = "");

    // Numbers every registered class (TypeRegistry::InitializeAllTypes).
    void Initialize();

    TypeRegistry& Get() { return m_Registry; }
    TypeRegistry* operator->() { return &m_Registry; }

private:
    struct SavedRecord
    {
        TypeRecord* where;
        TypeRecord value;
    };
    void Save(TypeRecord* type);

    TypeRegistry m_Registry;
    dynamic_array<SavedRecord> m_Saved;
};
