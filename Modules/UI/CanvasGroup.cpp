/*
 * Holds a group's alpha and flags, and works out the combined fade for a branch of transforms.
 * Loading, setting the alpha and hierarchy changes lead to AnnounceChange, which sends a message
 * without a value through the hierarchy. The value is pulled instead: GetCanvasGroupAlpha climbs
 * the parents and multiplies, and Canvas::GetInheritedGroupAlpha chains that climb from canvas to
 * canvas. Nothing is cached here, so each query walks the hierarchy again.
 */
#include "Modules/UI/CanvasGroup.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/UIMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformMessages.h"

#include <algorithm>
#include <cmath>

namespace UI
{
namespace
{
// NaN fails both comparisons and comes back unchanged, which is why Transfer and SetAlpha test for
// it themselves.
float ClampGroupAlpha(float alpha)
{
    return alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
}

void AnnounceOnHierarchyChange(Object* receiver, int, MessageData*)
{
    CanvasGroup* group = static_cast<CanvasGroup*>(receiver);
    // A disabled group is left out of the alpha product, so moving it changes no fade and needs no
    // message.
    if (group->GetEnabled())
        group->AnnounceChange();
}
} // namespace

DOROD_IMPLEMENT_OBJECT(CanvasGroup)

CanvasGroup::CanvasGroup(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Alpha(1.0f), m_Interactable(true), m_BlocksRaycasts(true), m_IgnoreParentGroups(false)
{
}

void CanvasGroup::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(TypeOf<CanvasGroup>(), kOnTransformParentChanged, &AnnounceOnHierarchyChange, nullptr);
    handler.SetMessageCallback(TypeOf<CanvasGroup>(), kOnTransformChildrenChanged, &AnnounceOnHierarchyChange,
                               nullptr);
}

void CanvasGroup::CleanupClass()
{
}

template<class TransferFunction>
void CanvasGroup::Transfer(TransferFunction& transfer)
{
    // The JSON kinds see the enabled flag but no owner link.
    if constexpr (kIsJSONTransfer<TransferFunction>)
        transfer.Transfer(m_Enabled, "m_Enabled");
    else
        Super::Transfer(transfer);
    // Reading and writing share these calls, so changing their order or names changes the stored
    // layout for both.
    transfer.Transfer(m_Alpha, "m_Alpha");
    transfer.Transfer(m_Interactable, "m_Interactable");
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups");
    transfer.Align();
    // A stored alpha outside the range (or NaN) would fade elements past
    // opaque or below transparent.
    if constexpr (TransferFunction::IsReading())
        m_Alpha = std::isnan(m_Alpha) ? 1.0f : ClampGroupAlpha(m_Alpha);
}
DOROD_IMPLEMENT_SERIALIZE(CanvasGroup)
// Data builders give a canvas group's fields in JSON.
template void CanvasGroup::Transfer(JSONObjectReader& transfer);

void CanvasGroup::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Silent only when bits 1 and 4 are both set: mode 5 sends nothing, while 0, 1 and 4 announce.
    if ((awakeMode & 1) == 0 || (awakeMode & 4) == 0)
        AnnounceChange();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    m_Alpha = ClampGroupAlpha(m_Alpha);
}

void CanvasGroup::AddToManager()
{
    AnnounceChange();
}

void CanvasGroup::RemoveFromManager()
{
    AnnounceChange();
}

void CanvasGroup::SetAlpha(float alpha)
{
    // Compared after clamping, so that an out-of-range value set twice is
    // announced once. A NaN is refused: it would poison every alpha below.
    const float clamped = ClampGroupAlpha(alpha);
    if (clamped == m_Alpha || std::isnan(clamped))
        return;
    // A disabled group stores the value too, but silently; AddToManager makes its own
    // announcement.
    m_Alpha = clamped;
    if (GetEnabled())
        AnnounceChange();
}

void CanvasGroup::AnnounceChange()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    if (Transform* transform = go->QueryTransform())
        transform->SendMessageToHierarchy(kOnCanvasGroupChanged, nullptr);
}

// Disabled groups and transforms without a group count as 1. With alphas 0.5 and 0.8 on the way up
// and a factor of 0.5 the result is 0.2; if the 0.8 group ignores its parents, the walk ends there
// with 0.4.
float GetCanvasGroupAlpha(Transform* from, Transform* stop, float factor)
{
    float product = 1.0f;
    for (Transform* t = from; t != nullptr && t != stop; t = t->GetParent())
    {
        GameObject* go = t->GetGameObjectPtr();
        CanvasGroup* group = go != nullptr ? go->QueryComponent<CanvasGroup>() : nullptr;
        if (group == nullptr || !group->GetEnabled())
            continue;
        product *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
            return product;
    }
    return product * factor;
}

float Canvas::GetInheritedGroupAlpha() const
{
    Transform* own = GetTransformPtr();
    if (m_ParentCanvas == nullptr)
        return GetCanvasGroupAlpha(own, nullptr, 1.0f);
    // The climb stops just before the parent canvas' transform, because the parent's own inherited
    // alpha already starts with that transform. Including it here would apply a group on the
    // parent canvas twice.
    return GetCanvasGroupAlpha(own, m_ParentCanvas->GetTransformPtr(), m_ParentCanvas->GetInheritedGroupAlpha());
}

} // namespace UI

void RegisterClass_CanvasGroup()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<UI::CanvasGroup>(225, "CanvasGroup", "UI", false, true);
    desc.initializeClass = &UI::CanvasGroup::InitializeClass;
    desc.cleanupClass = &UI::CanvasGroup::CleanupClass;
    RegisterEngineClass(desc);
}
