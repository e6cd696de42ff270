#include "Runtime/Graphics/MeshFilter.h"

#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Graphics/GraphicsMessages.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/TransferFunctions.h"

DOROD_IMPLEMENT_OBJECT(MeshFilter)

namespace
{
void MeshFilterOnDidAddComponent(Object* receiver, int, MessageData*)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}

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
    if (mesh != nullptr && mesh->GetInstanceID() != m_Mesh.GetInstanceID())
    {
        MeshRenderer* renderer = RendererOfFilter(*this);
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

void RegisterClass_MeshFilter()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MeshFilter>(33, "MeshFilter", "");
    desc.initializeClass = &MeshFilter::InitializeClass;
    desc.cleanupClass = &MeshFilter::CleanupClass;
    RegisterEngineClass(desc);
}
