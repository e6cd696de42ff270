// The scene's light list: every enabled light on an active game object, in
// the order the lights were enabled (circular, new lights at the tail). The
// render settings' class callbacks make and destroy it; while it exists it
// is the player loop's light manager, which brings the lights' matrices up
// to date before culling, and the cameras' light culling gathers from it
// (LightCulling.h). Main thread.
#pragma once

#include "Runtime/GI/LightManager.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <cstdint>

class Light;
class SharedLightData;

// A light's link in the list: both null while not listed. The list's own
// head links to itself.
struct SceneLightListNode
{
    SceneLightListNode* previous = nullptr;
    SceneLightListNode* next = nullptr;
    Light* owner = nullptr;
};

class SceneLightList final : public LightManager
{
public:
    SceneLightList();
    ~SceneLightList() override;

    // Appends light at the tail; a listed light is not added twice.
    void Add(Light& light);
    // Unlinks light; an unlisted light changes nothing.
    void Remove(Light& light);
    bool IsEmpty() const { return m_Head.next == &m_Head; }
    uint32_t GetCount() const { return m_Count; }

    // Every listed light whose transform moved since its record took its
    // matrices gets them anew (and its derived values): the lights'
    // transforms are watched by a transform-change system of their own
    // (position, rotation and scale), whose changes this consumes.
    void ProcessTransformChanges();
    // Whether light's transform has a change this list has not processed.
    bool IsTransformChanged(Light& light) const;
    void UpdateBeforeCulling() override { ProcessTransformChanges(); }

    // The brightest directional light (hidden lights, whose hide flags hold
    // every bit of 61, are skipped), or null.
    Light* FindBrightestDirectionalLight();

    // Calls visit for each listed light, head to tail.
    template<class Visit>
    void ForEach(Visit&& visit)
    {
        for (SceneLightListNode* node = m_Head.next; node != &m_Head;)
        {
            SceneLightListNode* next = node->next;
            visit(*node->owner);
            node = next;
        }
    }

private:
    SceneLightListNode m_Head;
    uint32_t m_Count;
    TransformChangeSystemHandle m_TransformSystem = kInvalidTransformChangeSystem;
};

// The engine-wide list, or null outside the render settings' class lifetime.
SceneLightList* GetSceneLightList();
void CreateSceneLightList();
void DestroySceneLightList();
