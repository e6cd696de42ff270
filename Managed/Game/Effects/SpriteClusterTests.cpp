// The sprite cluster: its grid, its shared pulse phases and what it does
// without its first prefab.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/Game/Effects/SpriteCluster.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// Keeps the cluster's object inactive until a test has set its fields, so that Start sees them
// once the object is activated and a frame is stepped.
class SpriteClusterTest : public gametest::GameTest
{
protected:
    GameObject_o* Prefab(const char* name)
    {
        // Inactive, so an active instance shows that Start switched it on.
        GameObject_o* go = MakeObject(name, nullptr, false);
        Add<DorodEngine::SpriteRenderer_o>(go);
        return go;
    }
    SpriteCluster_o* Cluster(float nx, float ny, float nz)
    {
        m_Go = MakeObject("Cluster", nullptr, false);
        SpriteCluster_o* c = Add<SpriteCluster_o>(m_Go);
        c->prefabA = Prefab("A");
        c->prefabB = Prefab("B");
        c->prefabC = Prefab("C");
        c->sizeX = 4.0f;
        c->sizeY = 2.0f;
        c->sizeZ = 10.0f;
        c->countX = nx;
        c->countY = ny;
        c->countZ = nz;
        return c;
    }
    GameObject_o* m_Go = nullptr;
};

TEST_F(SpriteClusterTest, AGridWithoutJitterIsCentredAcrossAndRunsDownTheBox)
{
    // The count 2.9 becomes 2, and with no jitter the expected positions are exact.
    SpriteCluster_o* c = Cluster(3.0f, 2.0f, 2.9f);
    m_Go->SetActive(true);
    Frame(0.02f);
    ASSERT_EQ(c->instances->Count(), 12) << "counts truncated: 3 x 2 x 2";
    std::set<std::tuple<float, float, float>> seen;
    for (int32_t n = 0; n < 12; ++n)
    {
        const Vector3_v p = c->instances->At(n)->get_localPosition();
        seen.insert({p.x, p.y, p.z});
        // Fractions 0, 0.5 and 1 less 0.5, times 4, are -2, 0 and 2; z is not centred, so its two
        // cells lie at 0 and 10.
        EXPECT_TRUE(p.x == -2.0f || p.x == 0.0f || p.x == 2.0f) << n;
        EXPECT_TRUE(p.y == -1.0f || p.y == 1.0f) << n;
        EXPECT_TRUE(p.z == 0.0f || p.z == 10.0f) << n;
        EXPECT_TRUE(c->instances->At(n)->get_gameObject()->get_activeSelf());
    }
    EXPECT_EQ(seen.size(), 12u) << "one instance a cell";
    // k runs innermost.
    EXPECT_EQ(c->instances->At(0)->get_localPosition().z, 0.0f);
    EXPECT_EQ(c->instances->At(1)->get_localPosition().z, 10.0f);
}

TEST_F(SpriteClusterTest, InstancesOnTheSamePhasePulseTogetherBetweenThreeTenthsAndOne)
{
    // 45 instances on the default 20 phases, so instances 0, 20 and 40 share phase 0.
    SpriteCluster_o* c = Cluster(5.0f, 3.0f, 3.0f);
    c->jitterX = true;
    m_Go->SetActive(true);
    Frames(3, 0.05f);
    ASSERT_EQ(c->spriteRenderers->Count(), 45);
    ASSERT_EQ(c->phases->maxLength, 20u);
    auto alpha = [&](int n) { return c->spriteRenderers->At(n)->get_color().a; };
    EXPECT_EQ(alpha(0), alpha(20));
    EXPECT_EQ(alpha(0), alpha(40));
    // Update writes the alphas after advancing the phases, so the stored phase still gives the
    // alpha seen here.
    EXPECT_FLOAT_EQ(alpha(7), SpriteCluster_o::Brightness(c->phases->At(7)));
    for (int n = 0; n < 45; ++n)
    {
        EXPECT_GE(alpha(n), 0.3f - 1e-6f) << n;
        EXPECT_LE(alpha(n), 1.0f + 1e-6f) << n;
        // j and k fill 3 x 3 = 9 entries per x step, so n / 9 is the x index: n = 20 gives 2 and a
        // centre of 0. Half a cell is 4 / 5 / 2 = 0.4.
        EXPECT_LE(std::fabs(c->instances->At(n)->get_localPosition().x - ((n / 9) / 4.0f - 0.5f) * 4.0f), 0.4f + 1e-5f)
            << "jitter within half a cell";
    }
    EXPECT_FLOAT_EQ(SpriteCluster_o::Brightness(0.25f), 1.0f);
    EXPECT_FLOAT_EQ(SpriteCluster_o::Brightness(0.75f), 0.3f);
}

TEST_F(SpriteClusterTest, WithoutItsFirstPrefabNothingIsBuiltAndUpdatesStillRun)
{
    SpriteCluster_o* c = Cluster(2.0f, 2.0f, 2.0f);
    c->prefabA = nullptr;
    c->lookTarget = MakeObject("Eye")->get_transform();
    m_Go->SetActive(true);
    Frames(2, 0.05f);
    EXPECT_EQ(c->instances->Count(), 0);
    // The target is itself a transform, so the lookup gives the same object; it is cached even
    // with no instance to turn.
    EXPECT_EQ(c->lookTargetTransform, c->lookTarget);
}
} // namespace
