// The engine's own assets (error and clear shaders, the default font, the
// primitive meshes, the GUI skin and its images, the splash logo, the
// skinning compute shader), kept in one serialized file that ships with the
// player and found by name and class. Building the table reserves an ID for
// each entry without reading the file; an object is loaded when first asked
// for. One process-wide instance, main thread only.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class Object;

struct BuiltinResourceEntry
{
    // The resource's name in the file (static text).
    const char* name;
    // The object's class; null when the class is not registered.
    const TypeRecord* type;
    int64_t localIdentifier;
    InstanceID instanceID;
};

class BuiltinResourceManager
{
public:
    BuiltinResourceManager();

    // Sets the file path, allows access, registers the table's entries and
    // sorts them by name, then class. Objects stay unloaded. Called once by
    // the graphics start-up.
    void InitializeResources();
    // Reserves the ID of the object with localIdentifier in the manager's
    // file (nothing is read) and appends the entry. Answers the ID.
    InstanceID RegisterResource(int64_t localIdentifier, const char* name, const TypeRecord* type);
    // The ID of (name, exactly type), 0 when the table has no such entry.
    // No access rule applies.
    InstanceID GetResourceInstanceID(const TypeRecord* type, const char* name) const;
    // The object of (name, type), loaded on first use. Before the table is
    // built every name but "Soft.psd" answers null without a message; a
    // missing entry, an object the file cannot give or one of another class
    // logs "The resource <name> could not be loaded from the resource file!"
    // and answers null. Such a failure is remembered: asked again, the pair
    // answers null at once and without another message until the table
    // changes or the file system's generation moves on (a mount, a scene
    // load; Runtime/Files/FileSystem.h).
    Object* GetResource(const TypeRecord* type, const char* name);
    // What a script asks for (systemType is a managed System.Type): an
    // empty name raises ArgumentException "Invalid path" and answers null;
    // otherwise GetResource with the native class of the type (none when
    // the type stands for no engine class), dropped silently unless
    // ManagedClassMayWrap holds. Answers the object; making its
    // managed wrapper is the binding's.
    Object* GetResourceFromScript(ScriptingObjectPtr systemType, const core::string& name);
    template<class T>
    T* GetResource(const char* name)
    {
        return static_cast<T*>(GetResource(TypeOf<T>(), name));
    }
    // Destroys every loaded entry's object and empties the table (the
    // storage stays). Engine clean-up.
    void UnloadAllResources();

    bool IsAccessAllowed() const { return m_AllowResourceManagerAccess; }
    const core::string& GetResourcePath() const { return m_ResourcePath; }
    const dynamic_array<BuiltinResourceEntry>& GetEntries() const { return m_Resources; }
    // Changes whenever the table does (an entry registered, the table built
    // or emptied) and differs between managers: a lookup that found nothing
    // stays valid while it holds. Main thread.
    uint32_t GetTableVersion() const { return m_TableVersion; }

private:
    dynamic_array<BuiltinResourceEntry> m_Resources;
    core::string m_ResourcePath;
    bool m_AllowResourceManagerAccess;
    uint32_t m_TableVersion;
    // The pairs that failed under m_FailedTableVersion and
    // m_FailedGeneration. Callers ask for some resources every frame (the
    // error shader, a material's fallback), so each failure is reported once.
    struct FailedLookup
    {
        const TypeRecord* type;
        core::string name;
    };
    dynamic_array<FailedLookup> m_FailedLookups;
    uint32_t m_FailedTableVersion;
    uint32_t m_FailedGeneration;
};

// The one manager: created by the runtime initialisation of the player and
// destroyed by its clean-up. Null outside that span.
BuiltinResourceManager* GetBuiltinResourceManagerPtr();
BuiltinResourceManager& GetBuiltinResourceManager();
// The runtime initialise-and-cleanup pair (order 0), registered during
// static initialisation.
void CreateBuiltinResourceManager(void* userData);
void DestroyBuiltinResourceManager(void* userData);

// GetResourceFromScript on the one manager; null when there is none.
Object* GetBuiltinResourceFromScript(ScriptingObjectPtr systemType, const core::string& name);
// The native side of
// "DorodEngine.Resources::GetBuiltinResource(System.Type,System.String)": a
// null type raises NullReferenceException "(null)"; otherwise the name (null
// counts as empty) goes to GetBuiltinResourceFromScript.
Object* Resources_GetBuiltinResource(ScriptingObjectPtr systemType, ScriptingStringPtr name);
