#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace Dorod
{

DOROD_IMPLEMENT_OBJECT(Component)

namespace
{
const uint32_t kGameObjectLinkMetaFlags = kHideInEditorMask | kStrongPPtrMask;
}

Component::Component(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_GameObject(nullptr)
{
}

void Component::SetEnabled(bool enabled)
{
    (void)enabled;
    core::string message = Format(
        "Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on this class.",
        GetType()->className);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
}

bool Component::IsActive() const
{
    return m_GameObject != nullptr && m_GameObject->IsActive();
}

const char* Component::GetName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetName() : GetType()->className;
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData* data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessageAny(message, data);
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_GameObject == nullptr || m_GameObject->FindComponentIndex(this) >= 0)
        return;
    core::string message =
        Format("CheckConsistency: GameObject does not reference component %s. Fixing.", GetType()->className);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, m_GameObject->GetInstanceID());
    m_GameObject->AddComponentInternal(this);
}

void Component::CleanupBeforeDestroy()
{
    // Quietly: a destroyed component must not stay in a list, whatever path
    // destroyed it.
    if (m_GameObject != nullptr)
    {
        int index = m_GameObject->FindComponentIndex(this);
        if (index >= 0)
        {
            m_GameObject->EraseComponentEntry(index);
            m_GameObject->UpdateMessageMask();
        }
        m_GameObject = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

template<class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The owner link: copies of one object's data onto another leave it out.
    if (transfer.IgnoresOwnerReferences())
        return;
    PPtr<GameObject> reference(m_GameObject);
    InstanceID before = reference.GetInstanceID();
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(reference, "m_GameObject", kGameObjectLinkMetaFlags);
        // Only a GameObject may take the link's place; a remapper that only
        // looks leaves the ID, and the link, alone.
        if (reference.GetInstanceID() != before)
            m_GameObject = reference.Get();
    }
    else
    {
        transfer.Transfer(reference, "m_GameObject");
        if constexpr (TransferFunction::IsReading())
            m_GameObject = ResolvePPtrWhileReading(reference, transfer);
    }
}
DOROD_IMPLEMENT_SERIALIZE(Component)

} // namespace Dorod

void RegisterClass_Component()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Dorod::Component>(2, "Component", "Dorod");
    RegisterEngineClass(desc);
}
