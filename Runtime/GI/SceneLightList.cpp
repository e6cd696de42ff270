/*
 * Keeps the listed lights in an intrusive doubly linked ring whose links live inside the lights,
 * and pairs each listing with interest in that light's transform changes. Add and Remove edit the
 * links and switch the interest on or off; ProcessTransformChanges collects the changed transforms
 * and notifies the lights on them. CreateSceneLightList makes the one shared instance and installs
 * it as light manager together with the culling and shadow map services; DestroySceneLightList
 * takes these back before deleting it.
 */
#include "Runtime/GI/SceneLightList.h"
#include "Runtime/GI/ShadowMapRendering.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Utilities/DynamicArray.h"

namespace
{
SceneLightList* s_SceneLightList = nullptr;
} // namespace

namespace
{
// The change kinds that move a light: position, rotation and scale.
constexpr uint64_t kLightTransformKinds = 7;

void SetLightTransformInterest(Light& light, TransformChangeSystemHandle system, bool interested)
{
    if (system == kInvalidTransformChangeSystem)
        return;
    // Interest is kept per hierarchy node, so a light without a game object, transform or
    // hierarchy has nothing to mark and is passed over silently.
    Transform* transform = light.GetGameObjectPtr() != nullptr ? light.GetGameObject().QueryTransform() : nullptr;
    if (transform == nullptr)
        return;
    const TransformNodeRef node = transform->GetTransformAccess();
    if (node.hierarchy != nullptr)
        GetTransformChangeDispatch().SetSystemInterested(*node.hierarchy, node.nodeIndex, system, interested);
}
} // namespace

SceneLightList::SceneLightList() : m_Count(0)
{
    // An empty list is a head linked to itself, which spares Add and Remove any null or end cases.
    m_Head.previous = &m_Head;
    m_Head.next = &m_Head;
    m_TransformSystem = GetTransformChangeDispatch().RegisterSystem(kLightTransformKinds);
}

SceneLightList::~SceneLightList()
{
    // Lights still listed are unlinked so that they do not point into a
    // list that is gone.
    while (!IsEmpty())
        Remove(*m_Head.next->owner);
    // Comes after the loop because Remove still uses the handle to withdraw each light's interest.
    GetTransformChangeDispatch().UnregisterSystem(m_TransformSystem);
}

void SceneLightList::Add(Light& light)
{
    SceneLightListNode& node = light.GetListNode();
    // A non-null next means listed. Linking such a node again would cut its old neighbours' chain
    // and count it twice.
    if (node.next != nullptr)
        return;
    node.previous = m_Head.previous;
    node.next = &m_Head;
    m_Head.previous->next = &node;
    m_Head.previous = &node;
    ++m_Count;
    SetLightTransformInterest(light, m_TransformSystem, true);
}

void SceneLightList::Remove(Light& light)
{
    SceneLightListNode& node = light.GetListNode();
    if (node.next == nullptr)
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    // Null links mark the light as unlisted, which is what lets a later Add accept it.
    node.previous = nullptr;
    node.next = nullptr;
    --m_Count;
    SetLightTransformInterest(light, m_TransformSystem, false);
}

void SceneLightList::ProcessTransformChanges()
{
    if (m_TransformSystem == kInvalidTransformChangeSystem)
        return;
    dynamic_array<TransformNodeRef> changed(kMemTempAlloc);
    if (GetTransformChangeDispatch().GetChangedTransforms(m_TransformSystem, changed) == 0)
        return;
    for (const TransformNodeRef& node : changed)
    {
        Transform* transform = node.hierarchy->owners[node.nodeIndex];
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            continue;
        if (Light* light = transform->GetGameObject().QueryComponent<Light>())
            if (light->IsListed())
                light->OnTransformChanged();
    }
}

bool SceneLightList::IsTransformChanged(Light& light) const
{
    if (m_TransformSystem == kInvalidTransformChangeSystem || light.GetGameObjectPtr() == nullptr)
        return false;
    Transform* transform = light.GetGameObject().QueryTransform();
    if (transform == nullptr)
        return false;
    const TransformNodeRef node = transform->GetTransformAccess();
    if (node.hierarchy == nullptr)
        return false;
    // Each system owns one bit of the node's mask: handle 3 tests the value 8. The bit is only
    // read, so the change stays pending for ProcessTransformChanges.
    return (node.hierarchy->changedSystems[node.nodeIndex] & (uint64_t(1) << m_TransformSystem)) != 0;
}

Light* SceneLightList::FindBrightestDirectionalLight()
{
    dynamic_array<Light*> lights(kMemTempAlloc);
    dynamic_array<const SharedLightData*> records(kMemTempAlloc);
    ForEach([&](Light& light) {
        // All bits of 61 must be set: flags of 61 or 63 skip the light, 60 does not.
        if ((uint32_t(light.GetHideFlags()) & 61u) == 61u)
            return;
        if (light.GetData().m_Type != kLightDirectional)
            return;
        // Both arrays grow together, so the index chosen among the records also names the light.
        lights.push_back(&light);
        records.push_back(light.GetLightData());
    });
    const int main = SelectMainLight(records.data(), int(records.size()));
    return main >= 0 ? lights[size_t(main)] : nullptr;
}

SceneLightList* GetSceneLightList()
{
    return s_SceneLightList;
}

void CreateSceneLightList()
{
    if (s_SceneLightList != nullptr)
        return;
    s_SceneLightList = new SceneLightList();
    SetLightManager(s_SceneLightList);
    LightCullingServices culling;
    culling.cullLights = &CullSceneLights;
    culling.setupSuppliedLight = &SetupSuppliedCulledLight;
    culling.acquireLightRecord = &AcquireLightRecord;
    SetLightCullingServices(&culling);
    InstallShadowMapServices();
}

void DestroySceneLightList()
{
    if (s_SceneLightList == nullptr)
        return;
    // A different manager installed in the meantime stays in place.
    if (GetLightManagerPtr() == s_SceneLightList)
        SetLightManager(nullptr);
    SetLightCullingServices(nullptr);
    RemoveShadowMapServices();
    delete s_SceneLightList;
    s_SceneLightList = nullptr;
}
