// ResourceManager (ClassID 147, game manager 12): the paths of the assets the
// build put into the player's resource container, and what each of those
// assets needs loaded with it. Both tables are read once from the global
// game managers file and never change; loading goes through the persistent
// manager. Main thread.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <map>
#include <utility>

struct TypeRecord;

// Byte order on unsigned bytes, a prefix before the longer key; no case
// folding.
struct ResourcePathLess
{
    bool operator()(const core::string& a, const core::string& b) const;
};

// One asset and the objects that must be loaded with it, in file order.
struct ResourceManager_Dependency
{
    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies", kAlignBytesFlag);
    }

    PPtr<Object> m_Object;
    dynamic_array<PPtr<Object>> m_Dependencies;
};

// How the dependency walk finds classes and loads objects; the resource
// manager's own goes through the object registry and the persistent manager.
class ResourceObjectLoader
{
public:
    virtual ~ResourceObjectLoader() = default;
    // The class of id without loading it: the registered object's, else the
    // one its serialized file records; null when unknown.
    virtual const TypeRecord* GetClassWithoutLoading(InstanceID id);
    // The object of id, loaded when needed; null when it cannot be.
    virtual Object* Load(InstanceID id);
};

class ResourceManager : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(ResourceManager, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(ResourceManager)
public:
    typedef std::multimap<core::string, PPtr<Object>, ResourcePathLess> Container;
    typedef Container::const_iterator Iterator;
    typedef std::pair<Iterator, Iterator> Range;
    typedef dynamic_array<ResourceManager_Dependency> Dependencies;

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    ResourceManager(MemLabel label, ObjectCreationMode mode);

    // The entries stored under path, with "A" to "Z" lowered first (no
    // other byte changes); first == second when there are none.
    Range GetPathRange(const core::string& path) const;

    // Loads every object recorded for id, transitively: all scripts of the
    // graph first, then the whole graph depth first in list order. A
    // dependency that does not load is passed over. Main thread.
    void PreloadDependencies(InstanceID id);
    void PreloadDependencies(InstanceID id, ResourceObjectLoader& loader);

    // What the script query does with a path: slashes for backslashes, the
    // entries in file order, the first that loads and is a type (or a game
    // object with a component of type) wins, with its dependencies loaded.
    // Null when nothing matches.
    Object* FindResource(const core::string& path, const TypeRecord* type);

    const Container& GetContainer() const { return m_Container; }
    const Dependencies& GetDependentAssets() const { return m_DependentAssets; }
    // Filling the tables as a build would (tests and tools); the records are
    // sorted again as after a read.
    void AddResource(const core::string& path, InstanceID id);
    void AddDependencies(InstanceID id, const InstanceID* dependencies, size_t count);

private:
    void SortDependencies();
    // The record of id, or null.
    const ResourceManager_Dependency* FindDependencies(InstanceID id) const;

    Container m_Container;
    Dependencies m_DependentAssets;
};

// The manager of the game-manager table, or null before the global game
// managers are loaded. Main thread.
ResourceManager* GetResourceManager();

// The native class that a managed class stands for: the first of the class
// and its bases that is an engine class (namespace "DorodEngine") with a
// native counterpart of the same name, "ScriptableObject" standing for
// MonoBehaviour. Null for null, or for a class that does not derive from
// DorodEngine.Object.
const TypeRecord* FindNativeTypeForManagedClass(ScriptingClassPtr klass);
// Whether the managed wrapper of object, found for the native class of
// klass, would be of klass or derived: always when klass is itself an engine
// class; for a script's class (deriving from one) only when object is a
// MonoBehaviour, whose script class is not checked here.
bool ManagedClassMayWrap(ScriptingClassPtr klass, const Object* object);

// The native side of "DorodEngine.Resources::Load(System.String,System.Type)":
// a null type raises NullReferenceException "(null)"; otherwise the path (null
// counts as empty) is looked up as FindResource does, with the native class of
// the type, and the result is dropped unless ManagedClassMayWrap holds.
// Answers the object found, or null; making its managed wrapper is
// the binding's.
Object* Resources_Load(ScriptingStringPtr path, ScriptingObjectPtr systemType);
