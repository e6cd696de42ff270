#include "Runtime/GI/SceneLightList.h"

#include "Runtime/GI/Light.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/Utilities/DynamicArray.h"

namespace
{
SceneLightList* s_SceneLightList = nullptr;
} // namespace

SceneLightList::SceneLightList() : m_Count(0)
{
    m_Head.previous = &m_Head;
    m_Head.next = &m_Head;
}

SceneLightList::~SceneLightList()
{
    // Lights still listed are unlinked so that they do not point into a
    // list that is gone.
    while (!IsEmpty())
        Remove(*m_Head.next->owner);
}

void SceneLightList::Add(Light& light)
{
    SceneLightListNode& node = light.GetListNode();
    if (node.next != nullptr)
        return;
    node.previous = m_Head.previous;
    node.next = &m_Head;
    m_Head.previous->next = &node;
    m_Head.previous = &node;
    ++m_Count;
}

void SceneLightList::Remove(Light& light)
{
    SceneLightListNode& node = light.GetListNode();
    if (node.next == nullptr)
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = nullptr;
    node.next = nullptr;
    --m_Count;
}

void SceneLightList::ProcessTransformChanges()
{
    ForEach([](Light& light) { light.SyncTransform(); });
}

Light* SceneLightList::FindBrightestDirectionalLight()
{
    dynamic_array<Light*> lights(kMemTempAlloc);
    dynamic_array<const SharedLightData*> records(kMemTempAlloc);
    ForEach([&](Light& light) {
        if ((uint32_t(light.GetHideFlags()) & 61u) == 61u)
            return;
        if (light.GetData().m_Type != kLightDirectional)
            return;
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
    SetLightCullingServices(&culling);
}

void DestroySceneLightList()
{
    if (s_SceneLightList == nullptr)
        return;
    if (GetLightManagerPtr() == s_SceneLightList)
        SetLightManager(nullptr);
    SetLightCullingServices(nullptr);
    delete s_SceneLightList;
    s_SceneLightList = nullptr;
}
