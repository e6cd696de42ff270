/*
 * Keeps the mesh chosen on a filter and the one its game object's MeshRenderer draws in step. The
 * filter's own reference leads: loading, an added component and the setters push its id into the
 * renderer and then send kOnMeshFilterChanged. Asking for the instantiated mesh can replace that
 * reference, while asking for the shared one leaves it alone. The script natives turn wrappers
 * into objects and pass through the same methods, and the two registration functions connect the
 * natives and the class callbacks to the engine.
 */
#include "Runtime/Graphics/MeshFilter.h"

#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Graphics/GraphicsMessages.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/TransferFunctions.h"

DOROD_IMPLEMENT_OBJECT(MeshFilter)

namespace
{
// Lets a renderer that is added after the filter receive the mesh. The unchecked cast holds
// because InitializeClass registers this callback for MeshFilter.
void MeshFilterOnDidAddComponent(Object* receiver, int, MessageData*)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}

// Null when the filter has no game object or there is no renderer on it. The lookup is made afresh
// on each call, so no pointer is kept to a renderer that may be removed.
MeshRenderer* RendererOfFilter(const MeshFilter& filter)
{
    GameObject* gameObject = filter.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr;
}
} // namespace

MeshFilter::MeshFilter(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    // The JSON kinds read no owner link.
    if constexpr (!kIsJSONTransfer<TransferFunction>)
        Super::Transfer(transfer);
    // The string is the key under which the reference is found in named data such as JSON, so it
    // has to stay even if the member is renamed.
    transfer.Transfer(m_Mesh, "m_Mesh");
}

DOROD_IMPLEMENT_SERIALIZE(MeshFilter)
// Data builders give a filter's mesh in JSON.
template void MeshFilter::Transfer(JSONObjectReader& transfer);

void MeshFilter::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    AssignMeshToRenderer();
}

void MeshFilter::GameObjectWillBeDestroyed()
{
    // The renderer alone is cleared; the filter's own reference stays as it was.
    MeshRenderer* renderer = RendererOfFilter(*this);
    if (renderer != nullptr && renderer->GetSharedMeshID() != kInstanceIDNone)
        renderer->SetSharedMesh(kInstanceIDNone);
    SendMessageAny(kOnMeshFilterChanged, nullptr);
}

Mesh* MeshFilter::GetSharedMesh() const
{
    return m_Mesh.Get();
}

void MeshFilter::SetSharedMesh(InstanceID mesh)
{
    // Stored before the message goes out, so a receiver that asks the filter already sees the new
    // mesh.
    m_Mesh = PPtr<Mesh>(mesh);
    if (MeshRenderer* renderer = RendererOfFilter(*this))
        renderer->SetSharedMesh(mesh);
    SendMessageAny(kOnMeshFilterChanged, nullptr);
}

void MeshFilter::SetSharedMesh(Mesh* mesh)
{
    SetSharedMesh(mesh != nullptr ? mesh->GetInstanceID() : kInstanceIDNone);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = Mesh::InstantiateForFilter(GetSharedMesh(), *this);
    // When the filter already holds the returned mesh, nothing is set and no message is sent, so
    // repeated calls are quiet.
    if (mesh != nullptr && mesh->GetInstanceID() != m_Mesh.GetInstanceID())
    {
        MeshRenderer* renderer = RendererOfFilter(*this);
        // Both values are read before SetSharedMesh and written back after it, so the batch range
        // survives whatever the change of mesh does to it.
        const uint16_t first = renderer != nullptr ? renderer->GetStaticBatchFirstSubMesh() : 0;
        const uint16_t count = renderer != nullptr ? renderer->GetStaticBatchSubMeshCount() : 0;
        SetSharedMesh(mesh->GetInstanceID());
        if (renderer != nullptr)
            renderer->SetStaticBatchInfo(first, count);
    }
    return mesh;
}

void MeshFilter::AssignMeshToRenderer()
{
    // Without a game object there is neither a renderer to update nor anyone to tell, so the
    // message is skipped as well.
    if (GetGameObjectPtr() == nullptr)
        return;
    MeshRenderer* renderer = RendererOfFilter(*this);
    if (renderer != nullptr && renderer->GetSharedMeshID() != m_Mesh.GetInstanceID())
        renderer->SetSharedMesh(m_Mesh.GetInstanceID());
    SendMessageAny(kOnMeshFilterChanged, nullptr);
}

void MeshFilter::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(TypeOf<MeshFilter>(), kOnDidAddComponent, &MeshFilterOnDidAddComponent,
                                           nullptr);
}

void MeshFilter::CleanupClass()
{
}

// ---- Script access ----------------------------------------------------------------------

namespace
{
ScriptingObjectPtr MeshFilterWrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

// A mesh argument: null (or a destroyed mesh) stands for none.
Mesh* MeshArgument(ScriptingObjectPtr mesh)
{
    // Goes through the cached native pointer, so a wrapper whose object is gone counts as no mesh.
    return mesh != nullptr ? ObjectCast<Mesh>(GetCachedPtrFromScriptingWrapper(mesh)) : nullptr;
}

ScriptingObjectPtr MeshFilter_CUSTOM_get_mesh(ScriptingObjectPtr self)
{
    // Reading this property can change the filter, since GetInstantiatedMesh may swap in a copy;
    // sharedMesh reads without that effect.
    MeshFilter* filter = ScriptingReceiverOrThrow<MeshFilter>(self);
    return filter != nullptr ? MeshFilterWrapperOf(filter->GetInstantiatedMesh()) : nullptr;
}

void MeshFilter_CUSTOM_set_mesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    if (MeshFilter* filter = ScriptingReceiverOrThrow<MeshFilter>(self))
        filter->SetInstantiatedMesh(MeshArgument(mesh));
}

ScriptingObjectPtr MeshFilter_CUSTOM_get_sharedMesh(ScriptingObjectPtr self)
{
    MeshFilter* filter = ScriptingReceiverOrThrow<MeshFilter>(self);
    return filter != nullptr ? MeshFilterWrapperOf(filter->GetSharedMesh()) : nullptr;
}

void MeshFilter_CUSTOM_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    if (MeshFilter* filter = ScriptingReceiverOrThrow<MeshFilter>(self))
    {
        Mesh* target = MeshArgument(mesh);
        filter->SetSharedMesh(target != nullptr ? target->GetInstanceID() : kInstanceIDNone);
    }
}

#define DOROD_MESH_FILTER_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// Each key spells out the script method with its parameter types. The cast to a plain pointer
// drops the C++ signature, so a changed native is not checked against its key by the compiler.
const ScriptingInternalCallEntry s_MeshFilterEntries[] = {
    DOROD_MESH_FILTER_ENTRY("DorodEngine.MeshFilter::get_mesh()", MeshFilter_CUSTOM_get_mesh),
    DOROD_MESH_FILTER_ENTRY("DorodEngine.MeshFilter::set_mesh(DorodEngine.Mesh)", MeshFilter_CUSTOM_set_mesh),
    DOROD_MESH_FILTER_ENTRY("DorodEngine.MeshFilter::get_sharedMesh()", MeshFilter_CUSTOM_get_sharedMesh),
    DOROD_MESH_FILTER_ENTRY("DorodEngine.MeshFilter::set_sharedMesh(DorodEngine.Mesh)",
                            MeshFilter_CUSTOM_set_sharedMesh),
};
#undef DOROD_MESH_FILTER_ENTRY
} // namespace

void RegisterInternalCalls_MeshFilter()
{
    ScriptingAddInternalCalls(s_MeshFilterEntries, sizeof(s_MeshFilterEntries) / sizeof(s_MeshFilterEntries[0]));
}

void RegisterClass_MeshFilter()
{
    // The callbacks have to be set in the description before it is handed to RegisterEngineClass.
    TypeRegistrationDesc desc = MakeTypeRegistration<MeshFilter>(33, "MeshFilter", "");
    desc.initializeClass = &MeshFilter::InitializeClass;
    desc.cleanupClass = &MeshFilter::CleanupClass;
    RegisterEngineClass(desc);
}
