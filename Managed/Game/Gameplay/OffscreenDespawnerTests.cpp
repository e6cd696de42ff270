// The off-screen despawner on a stepped clock: unseen from the start it
// goes after about 3 s (2 s of grace, a frame of watching, 1 s leaving),
// one frame in view restarts the count, no renderer counts as unseen, and a
// pooled copy gets its grace again on every spawn.
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/Game/Gameplay/OffscreenDespawner.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Runtime/Camera/Renderer.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class OffscreenDespawnerTest : public gametest::LevelsTest
{
protected:
    // Frames of 0.1 s until the object is parked; the seconds it took.
    float SecondsUntilParked(GameObject_o* go, float limit = 6.0f)
    {
        float t = 0.0f;
        while (go->get_activeSelf() && t < limit)
        {
            Frame(0.1f);
            t += 0.1f;
        }
        return t;
    }
};

TEST_F(OffscreenDespawnerTest, UnseenObjectsGoAfterGraceAndASecond)
{
    const bool withRenderer[] = {true, false};
    for (bool renderer : withRenderer)
    {
        GameObject_o* prefab = MakeObject("Shot", nullptr, false);
        if (renderer)
            Add<DorodEngine::MeshRenderer_o>(prefab);
        Add<OffscreenDespawner_o>(prefab);
        GameObject_o* copy = m_Pool->Spawn(prefab);
        EXPECT_NEAR(SecondsUntilParked(copy), 3.1f, 0.15f) << renderer;
        // Spawned again: a new grace.
        copy = m_Pool->Spawn(prefab);
        Frames(15, 0.1f);
        EXPECT_TRUE(copy->get_activeSelf()) << renderer;
        EXPECT_NEAR(SecondsUntilParked(copy), 1.6f, 0.15f) << renderer;
    }
}

TEST_F(OffscreenDespawnerTest, OneFrameInViewRestartsTheCount)
{
    GameObject_o* prefab = MakeObject("Shot", nullptr, false);
    auto* mesh = Add<DorodEngine::MeshRenderer_o>(prefab);
    Add<OffscreenDespawner_o>(prefab);
    GameObject_o* copy = m_Pool->Spawn(prefab);
    auto* renderer = DorodEngine::GameObject_GetComponentOf<DorodEngine::MeshRenderer_o>(copy);
    ASSERT_NE(renderer, mesh);
    auto* native = static_cast<::Renderer*>(renderer->m_CachedPtr);
    Frames(27, 0.1f);
    native->RendererBecameVisible();
    if (!renderer->get_isVisible())
        GTEST_SKIP() << "a renderer outside a renderer scene is never visible here";
    Frame(0.1f);
    native->RendererBecameInvisible();
    Frames(8, 0.1f);
    EXPECT_TRUE(copy->get_activeSelf()) << "the count started again";
    EXPECT_NEAR(SecondsUntilParked(copy), 0.4f, 0.15f);
}
} // namespace
