/*
 * Finds built-in assets by name and class in a sorted table and loads each object on demand.
 * Creation installs the hooks through which shaders, meshes and the render settings reach the
 * manager; InitializeResources then fills the table. A lookup goes from name and class to instance
 * ID by binary search, then to the object through the registry or the file. Failures are
 * remembered against the table version and the file system generation. Script requests pass
 * argument checks first and end in the same lookup.
 */
#include "Runtime/Misc/BuiltinResourceManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
BuiltinResourceManager* g_BuiltinResourceManager = nullptr;

RegisterRuntimeInitializeAndCleanup s_RegisterBuiltinResourceManager(&CreateBuiltinResourceManager,
                                                                     &DestroyBuiltinResourceManager, 0);

const char kResourcePath[] = "Library/dorod default resources";

// How shaders reach the error and clear shaders.
Shader* FindBuiltinShaderResource(const char* name)
{
    return g_BuiltinResourceManager != nullptr ? g_BuiltinResourceManager->GetResource<Shader>(name) : nullptr;
}
Mesh* FindBuiltinMeshResource(const char* name)
{
    return g_BuiltinResourceManager != nullptr ? g_BuiltinResourceManager->GetResource<Mesh>(name) : nullptr;
}
// The one resource that may be asked for before the table is built.
const char kAlwaysAllowedResource[] = "Soft.psd";

// The class is kept as text because its type record is looked up only when InitializeResources
// runs.
struct TableRow
{
    int64_t localIdentifier;
    const char* name;
    const char* className;
};

// A name alone does not identify a row: "Arial.ttf" is listed as Material, Font and Texture2D.
// Rows stand in order of identifier, which is not the lookup order; InitializeResources sorts the
// entries made from them. The names are literals, so entries can keep the bare pointers.
const TableRow kTable[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {69, "Internal-Colored.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10200, "Sphere.fbx", "Mesh"},
    {10202, "Cube.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10403, "DorodSplash-cube.png", "Texture2D"},
    {10404, "DorodSplash-cube.png", "Sprite"},
    {10411, "WarningSign.psd", "Texture2D"},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11981, "VisualContainerAsset", "MonoScript"},
    {11982, "IMGUIContainerAsset", "MonoScript"},
    {11983, "ButtonAsset", "MonoScript"},
    {11984, "ImageAsset", "MonoScript"},
    {11985, "LabelAsset", "MonoScript"},
    {11986, "PanelAsset", "MonoScript"},
    {11987, "RepeatButtonAsset", "MonoScript"},
    {11988, "ScrollerAsset", "MonoScript"},
    {11989, "ScrollerButtonAsset", "MonoScript"},
    {11990, "ScrollViewAsset", "MonoScript"},
    {11991, "SliderAsset", "MonoScript"},
    {11992, "TextFieldAsset", "MonoScript"},
    {11993, "ToggleAsset", "MonoScript"},
    {11996, "VisualTreeAsset", "MonoScript"},
    {11997, "StyleSheet", "MonoScript"},
    {11998, "DeveloperConsole", "MonoScript"},
    {12001, "GUISkin", "MonoScript"},
    {13312, "Tile", "MonoScript"},
    {13313, "TileBase", "MonoScript"},
    {15000, "VR/DorodSplash-HolographicTrackingLoss.png", "Texture2D"},
    {17000, "internalskinning.compute", "ComputeShader"},
};

// Name by strcmp, then class: no class first, then ClassID ascending.
int CompareEntry(const char* nameA, const TypeRecord* typeA, const char* nameB, const TypeRecord* typeB)
{
    // The sort and the binary search both rely on this order and must go on sharing it. Bytes are
    // compared, so capitals come first: "Sphere.fbx" sorts before "icosphere.fbx".
    const int byName = std::strcmp(nameA, nameB);
    if (byName != 0)
        return byName;
    // Two null types count as equal here, so at most one side can be null in the tests below.
    if (typeA == typeB)
        return 0;
    if (typeA == nullptr)
        return -1;
    if (typeB == nullptr)
        return 1;
    return typeA->classID < typeB->classID ? -1 : (typeA->classID > typeB->classID ? 1 : 0);
}

void LogNotLoaded(const char* name)
{
    core::string message("The resource ", kMemTempAlloc);
    message += name;
    message += " could not be loaded from the resource file!";
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}
// Versions are unique across all managers, so that a version seen in one
// table never stands for the contents of another at the same address.
uint32_t NextTableVersion()
{
    // The first version handed out is 1, so the 0 a new manager starts with in
    // m_FailedTableVersion does not match its table, and the first lookup that gets that far
    // stamps the failure list.
    static uint32_t s_LastVersion = 0;
    return ++s_LastVersion;
}
} // namespace

BuiltinResourceManager::BuiltinResourceManager()
    : m_Resources(kMemResource)
    , m_ResourcePath(kMemString)
    , m_AllowResourceManagerAccess(false)
    , m_TableVersion(NextTableVersion())
    , m_FailedLookups(kMemResource)
    , m_FailedTableVersion(0)
    , m_FailedGeneration(0)
{
}

void BuiltinResourceManager::InitializeResources()
{
    // The path must be set before the loop, because RegisterResource derives each ID from it.
    m_ResourcePath = kResourcePath;
    m_AllowResourceManagerAccess = true;
    // A row whose class is not registered still gets an entry, with a null type, but
    // GetResourceInstanceID never answers it.
    for (const TableRow& row : kTable)
        RegisterResource(row.localIdentifier, row.name, FindTypeByName(row.className));
    // RegisterResource only appends, so the binary search is valid only after this sort. An entry
    // registered later needs the table sorted again before it can be relied on to be found.
    std::sort(m_Resources.begin(), m_Resources.end(), [](const BuiltinResourceEntry& a, const BuiltinResourceEntry& b) {
        return CompareEntry(a.name, a.type, b.name, b.type) < 0;
    });
    m_TableVersion = NextTableVersion();
}

InstanceID BuiltinResourceManager::RegisterResource(int64_t localIdentifier, const char* name, const TypeRecord* type)
{
    InstanceID id = kInstanceIDNone;
    // Without a persistent manager the entry is added with kInstanceIDNone, which GetResource
    // treats as not found.
    if (PersistentManager* manager = GetPersistentManagerPtr())
        id = manager->GetInstanceIDFromPath(m_ResourcePath.c_str(), localIdentifier);
    m_Resources.push_back(BuiltinResourceEntry{name, type, localIdentifier, id});
    m_TableVersion = NextTableVersion();
    return id;
}

InstanceID BuiltinResourceManager::GetResourceInstanceID(const TypeRecord* type, const char* name) const
{
    if (name == nullptr)
        return kInstanceIDNone;
    // The 0 is a dummy search value; the lambda captures the real key. The result is the first
    // entry not ordered before (name, type). If the name exists only with lower class IDs, that is
    // an entry of the next name or the end; if only with higher ones, it is the right name with
    // the wrong class. The tests below reject each case. A null type sorts first and lands on the
    // name's first entry, but is rejected too.
    const BuiltinResourceEntry* found = std::lower_bound(
        m_Resources.begin(), m_Resources.end(), 0, [&](const BuiltinResourceEntry& entry, int) {
            return CompareEntry(entry.name, entry.type, name, type) < 0;
        });
    if (found == m_Resources.end() || std::strcmp(found->name, name) != 0)
        return kInstanceIDNone;
    // Classes are compared exactly: a base class finds nothing.
    if (found->type == nullptr || type == nullptr || found->type->classID != type->classID)
        return kInstanceIDNone;
    return found->instanceID;
}

Object* BuiltinResourceManager::GetResource(const TypeRecord* type, const char* name)
{
    if (name == nullptr)
        return nullptr;
    // This refusal is not remembered as a failure, so the same request can succeed once the table
    // is built. UnloadAllResources leaves access open; a name asked for after it fails on the
    // empty table instead, with a message.
    if (!m_AllowResourceManagerAccess && std::strcmp(name, kAlwaysAllowedResource) != 0)
        return nullptr;
    const uint32_t generation = GetFileSystemGeneration();
    // Either change could let a failed pair succeed, so the whole list is dropped and stamped anew
    // before it is searched. Failures noted at generation 4 are forgotten by the first lookup at
    // generation 5.
    if (m_FailedTableVersion != m_TableVersion || m_FailedGeneration != generation)
    {
        m_FailedLookups.clear_dealloc();
        m_FailedTableVersion = m_TableVersion;
        m_FailedGeneration = generation;
    }
    // A remembered pair leaves here, before the load and the message, so it is not appended a
    // second time. The type is part of the key: a name that failed as a Mesh may still be found as
    // a Texture2D.
    for (const FailedLookup& failed : m_FailedLookups)
        if (failed.type == type && std::strcmp(failed.name.c_str(), name) == 0)
            return nullptr;
    const InstanceID id = GetResourceInstanceID(type, name);
    Object* object = nullptr;
    if (id != kInstanceIDNone)
    {
        // The registry comes first so that an object already in memory is reused and the file is
        // read only when there is none.
        object = FindObjectInRegistry(id);
        if (object == nullptr)
            object = ReadObjectByInstanceID(id);
    }
    // The table entry matched the class, but the object that came from the file is checked as
    // well, because GetResource<T> relies on this test for its static_cast.
    if (object != nullptr && type != nullptr && object->GetType()->IsDerivedFrom(type))
        return object;
    LogNotLoaded(name);
    // The name is copied because the caller's pointer need not outlive this call.
    m_FailedLookups.push_back(FailedLookup{type, core::string(name, kMemResource)});
    return nullptr;
}

Object* BuiltinResourceManager::GetResourceFromScript(ScriptingObjectPtr systemType, const core::string& name)
{
    if (name.empty())
    {
        RaiseArgumentException("Invalid path");
        return nullptr;
    }
    ScriptingClassPtr klass = systemType != nullptr ? ScriptingClassFromSystemType(systemType) : nullptr;
    // An object that the wrapper test refuses stays loaded and is not noted as a failure; it is
    // only withheld from the script.
    Object* object = GetResource(FindNativeTypeForManagedClass(klass), name.c_str());
    // An object that a wrapper of the asked class could not hold is dropped
    // without a further message.
    return ManagedClassMayWrap(klass, object) ? object : nullptr;
}

void BuiltinResourceManager::UnloadAllResources()
{
    // The registry lookup reads nothing from the file, so entries never loaded are passed over.
    // The table is cleared after the loop because the loop needs its IDs.
    for (const BuiltinResourceEntry& entry : m_Resources)
    {
        if (Object* object = FindObjectInRegistry(entry.instanceID))
            DestroySingleObject(object);
    }
    m_Resources.clear();
    m_TableVersion = NextTableVersion();
}

BuiltinResourceManager* GetBuiltinResourceManagerPtr()
{
    return g_BuiltinResourceManager;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // There is no null test, so this may be called only between creation and destruction; code
    // that can run outside that span uses GetBuiltinResourceManagerPtr.
    return *g_BuiltinResourceManager;
}

namespace
{
// The render settings' default spot cookie.
InstanceID SpotCookieResourceID()
{
    // Only the ID is looked up, so the texture is not loaded here. Until the table is built the
    // search finds nothing and the answer is kInstanceIDNone.
    BuiltinResourceManager* manager = GetBuiltinResourceManagerPtr();
    return manager != nullptr ? manager->GetResourceInstanceID(TypeOf<Texture2D>(), kAlwaysAllowedResource)
                              : kInstanceIDNone;
}
} // namespace

void CreateBuiltinResourceManager(void*)
{
    // A second call keeps the existing manager, its table and its hooks.
    if (g_BuiltinResourceManager != nullptr)
        return;
    void* memory = MemoryAllocate(sizeof(BuiltinResourceManager), alignof(BuiltinResourceManager), kMemResource,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    // The table is still empty after this; the shader and mesh finders can be called, but answer
    // null until InitializeResources has run.
    g_BuiltinResourceManager = new (memory) BuiltinResourceManager();
    Shader::SetBuiltinShaderFinder(&FindBuiltinShaderResource);
    Mesh::SetBuiltinMeshFinder(&FindBuiltinMeshResource);
    BuiltinSpotCookieSource spotCookie;
    spotCookie.id = &SpotCookieResourceID;
    SetBuiltinSpotCookieSource(&spotCookie);
}

void DestroyBuiltinResourceManager(void*)
{
    if (g_BuiltinResourceManager == nullptr)
        return;
    // The hooks are withdrawn first, so that nobody reaches the manager through them while it is
    // torn down. Loaded objects are not destroyed here; that is left to UnloadAllResources.
    Shader::SetBuiltinShaderFinder(nullptr);
    Mesh::SetBuiltinMeshFinder(nullptr);
    SetBuiltinSpotCookieSource(nullptr);
    // The object was built by placement new, so its destructor is called by hand and the memory
    // goes back under the label it was allocated with.
    g_BuiltinResourceManager->~BuiltinResourceManager();
    MemoryFree(g_BuiltinResourceManager, kMemResource);
    g_BuiltinResourceManager = nullptr;
}

Object* GetBuiltinResourceFromScript(ScriptingObjectPtr systemType, const core::string& name)
{
    BuiltinResourceManager* manager = GetBuiltinResourceManagerPtr();
    return manager != nullptr ? manager->GetResourceFromScript(systemType, name) : nullptr;
}

Object* Resources_GetBuiltinResource(ScriptingObjectPtr systemType, ScriptingStringPtr name)
{
    if (systemType == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return nullptr;
    }
    // With a manager present, an empty name ends in the ArgumentException raised by
    // GetResourceFromScript; with none, the answer is null and nothing is raised.
    return GetBuiltinResourceFromScript(systemType, ScriptingStringToCppString(name));
}
