// The renderers the camera tests drive: a renderer kind of no class of its
// own that records its visibility calls and its sorting-key updates, on game
// objects of the fixture's own, which the fixture destroys.
#pragma once

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// "name+" for became-visible, "name-" for became-invisible.
inline std::vector<std::string>& RecordedVisibilityCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class RecordingTestRenderer : public Renderer
{
public:
    RecordingTestRenderer(MemLabel label, ObjectCreationMode mode) : Renderer(kRendererUnknown, label, mode) {}

    void RendererBecameVisible() override
    {
        Renderer::RendererBecameVisible();
        RecordedVisibilityCalls().push_back(m_TestName + "+");
    }
    void RendererBecameInvisible() override
    {
        Renderer::RendererBecameInvisible();
        RecordedVisibilityCalls().push_back(m_TestName + "-");
        if (m_OnBecameInvisible)
        {
            // Once only: the action may destroy renderers.
            std::function<void()> action = std::move(m_OnBecameInvisible);
            m_OnBecameInvisible = nullptr;
            action();
        }
    }
    void UpdateSortingKey() override
    {
        ++m_SortingKeyUpdates;
        Renderer::UpdateSortingKey();
    }

    void SetTestLocalBounds(const AABB& bounds) { m_TestLocalBounds = bounds; }
    const AABB& GetTestLocalBounds() const { return m_TestLocalBounds; }

    std::string m_TestName;
    int m_SortingKeyUpdates = 0;
    std::function<void()> m_OnBecameInvisible;

private:
    AABB m_TestLocalBounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
};

class RendererTestBase : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override { RecordedVisibilityCalls().clear(); }

    void TearDown() override
    {
        RendererScene& scene = GetRendererScene();
        while (scene.IsAddRemovePrevented())
            scene.SetPreventAddRemoveRenderer(false);
        for (InstanceID id : m_Objects)
            DestroyObjectHighLevel(ResolveInstanceID(id), true);
        for (InstanceID id : m_GameObjects)
            if (Object* gameObject = ResolveInstanceID(id))
                DestroyGameObjectHierarchy(static_cast<GameObject*>(gameObject));
        scene.ApplyPendingAddRemove();
        scene.EndOfFrameVisibility();
        scene.EndOfFrameVisibility();
        RecordedVisibilityCalls().clear();
    }

    // A registered renderer, not on a game object.
    RecordingTestRenderer* MakeRenderer(const char* name)
    {
        RecordingTestRenderer* renderer = static_cast<RecordingTestRenderer*>(
            ObjectFactoryHelper<RecordingTestRenderer>::Create(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceIDAndRegister(renderer);
        renderer->m_TestName = name;
        m_Objects.push_back(renderer->GetInstanceID());
        return renderer;
    }

    // A game object, active or not, with extra components named up to null.
    GameObject* MakeGameObject(bool active)
    {
        GameObject* gameObject = static_cast<GameObject*>(
            Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 0, kMemBaseObject, kCreateObjectDefault));
        m_GameObjects.push_back(gameObject->GetInstanceID());
        if (active)
            gameObject->Activate();
        return gameObject;
    }

    // A renderer on an active game object of its own: in the scene.
    RecordingTestRenderer* MakeRendererInScene(const char* name)
    {
        RecordingTestRenderer* renderer = MakeRenderer(name);
        MakeGameObject(true)->AddComponentInternal(renderer);
        return renderer;
    }

    void Destroy(Renderer* renderer)
    {
        const InstanceID id = renderer->GetInstanceID();
        DestroyObjectHighLevel(renderer, true);
        for (InstanceID& kept : m_Objects)
            if (kept == id)
                kept = 0;
    }

    std::vector<InstanceID> m_Objects;
    std::vector<InstanceID> m_GameObjects;
};
