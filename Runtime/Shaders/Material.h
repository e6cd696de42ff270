// Material (ClassID 21): its registration and its place in the class tree,
// and what renderers take of it when they draw: the reference-counted shared
// data that render jobs hold, and the custom render queue. The rest of its
// data and behaviour lives with the shaders-and-materials subsystem.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstdint>

class Shader;

// The data of a material that draws read, shared with render jobs by
// reference count: a release drops one reference and destroys it at 0.
class SharedMaterialData : public ThreadSharedObject<SharedMaterialData>
{
public:
    explicit SharedMaterialData(MemLabel label) : ThreadSharedObject<SharedMaterialData>(label) {}

    enum Flags : uint32_t
    {
        kDirty = 1u << 4
    };
    uint32_t flags = 0;
};

class Material : public NamedObject
{
    DOROD_DECLARE_OBJECT(Material, NamedObject)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Material(MemLabel label, ObjectCreationMode mode);
    ~Material() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // The shared data, built when missing, with one reference taken for the
    // caller; null only when memory runs out (after the report). Main thread.
    SharedMaterialData* AcquireSharedMaterialData();
    // The same without building: null when it is not built yet. Any thread
    // while the main thread does not change the material.
    SharedMaterialData* GetSharedMaterialDataIfReady() const;

    // A new registered material for a built-in feature's shader, under the
    // hide flags given. Main thread.
    static Material* CreateMaterial(Shader* shader, int hideFlags);
    PPtr<Shader> GetShader() const { return m_Shader; }
    void SetShader(Shader* shader);

    // The owner's own copy of material (the default material for null):
    // material itself when owner already owns it, else a new registered
    // copy named "<name> (Instance)" owned by owner. flag is kept for the
    // callers that pass it; nothing here reads it yet. Main thread.
    static Material* GetInstantiatedMaterial(Material* material, const Object& owner, bool flag);
    InstanceID GetOwner() const { return m_Owner; }

    // A shader was destroyed, or shaders changed their runtime forms (shader
    // null): every registered material rebuilds its shared data before its
    // next draw. Main thread.
    static void ReplaceDestroyedShader(Shader* shader);

    // The render queue the material asks for; -1 = the shader's.
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }

private:
    PPtr<Shader> m_Shader;
    // The renderer a copy was made for; 0 for a shared material.
    InstanceID m_Owner;
    SharedMaterialData* m_SharedData;
    int32_t m_CustomRenderQueue;
};

// The material drawn in place of a missing renderer material: a hidden
// material made on first use and kept until the class is cleaned up. Main
// thread.
Material* GetDefaultMaterial();
// The default material when it was made already, else null (jobs, which may
// not make objects). Any thread.
Material* FindDefaultMaterial();
