// Pooled particle effects on a stepped clock: the scaler's sizes against
// the authored ones (2 then 1, a second start, 0 then 1), its sorting of its
// own and its particle children's renderers, its return to the pool once
// nothing is alive; the trail's pieces, their scale and its own return.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Effects/ParticleEffects.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::ParticleSystem_o;

class ParticleEffectsTest : public gametest::ArenaTest
{
protected:
    // A tag manager with its default sorting layer, so that the scaler's
    // sorting layer 0 is a known one.
    void SetUp() override
    {
        ArenaTest::SetUp();
        m_OldTags = GetGameManager(kTagManager);
        m_Tags = static_cast<TagManager*>(Object::Produce(TypeOf<TagManager>(), TypeOf<TagManager>(), kInstanceIDNone,
                                                          kMemManager, kCreateObjectDefault));
        SetGameManager(kTagManager, m_Tags);
    }
    void TearDown() override
    {
        ArenaTest::TearDown();
        SetGameManager(kTagManager, m_OldTags);
        DestroySingleObject(m_Tags);
    }
    static ::ParticleSystem* Native(ParticleSystem_o* system)
    {
        return dynamic_cast<::ParticleSystem*>(GetCachedPtrFromScriptingWrapper(system));
    }
    // A root system (size 2, speed 3) with a particle child (size 0.5, speed
    // 8) and a plain child; the systems play, so the effect stays alive.
    GameObject_o* MakeEffect(float scale)
    {
        GameObject_o* root = MakeObject("Sparks", nullptr, false);
        m_Root = Add<ParticleSystem_o>(root);
        m_Child = Add<ParticleSystem_o>(MakeObject("Glow", root));
        m_Plain = MakeObject("Plain", root);
        m_Root->set_startSize(2.0f);
        m_Root->set_startSpeed(3.0f);
        m_Child->set_startSize(0.5f);
        m_Child->set_startSpeed(8.0f);
        Add<ParticleScaler_o>(root)->scale = scale;
        return root;
    }
    void ExpectSizes(float factor, const char* what)
    {
        EXPECT_FLOAT_EQ(m_Root->get_startSize(), 2.0f * factor) << what;
        EXPECT_FLOAT_EQ(m_Root->get_startSpeed(), 3.0f * factor) << what;
        EXPECT_FLOAT_EQ(m_Child->get_startSize(), 0.5f * factor) << what;
        EXPECT_FLOAT_EQ(m_Child->get_startSpeed(), 8.0f * factor) << what;
    }
    void Play()
    {
        Native(m_Root)->Play();
        Native(m_Child)->Play();
    }
    ParticleSystem_o* m_Root = nullptr;
    ParticleSystem_o* m_Child = nullptr;
    GameObject_o* m_Plain = nullptr;
    GameManager* m_OldTags = nullptr;
    TagManager* m_Tags = nullptr;
};

TEST_F(ParticleEffectsTest, TheScalerSizesFromTheAuthoredValues)
{
    GameObject_o* effect = MakeEffect(2.0f);
    ParticleScaler_o* scaler = DorodEngine::GameObject_GetComponentOf<ParticleScaler_o>(effect);
    effect->SetActive(true);
    Play();
    ExpectSizes(1.0f, "nothing before the first update");
    Frame(0.02f);
    ExpectSizes(2.0f, "doubled once at the start");
    effect->SetActive(false);
    effect->SetActive(true);
    Play();
    Frame(0.02f);
    ExpectSizes(2.0f, "a second start of the same scale changes nothing");

    const struct
    {
        float first, then;
    } rows[] = {{2.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 3.0f}, {0.5f, 0.25f}};
    for (const auto& row : rows)
    {
        scaler->SetScale(row.first);
        ExpectSizes(row.first, "first");
        scaler->SetScale(row.then);
        ExpectSizes(row.then, "then");
        EXPECT_FLOAT_EQ(scaler->appliedScale, row.then);
        EXPECT_FLOAT_EQ(scaler->scale, row.then);
    }
}

TEST_F(ParticleEffectsTest, TheScalerSortsItsOwnAndItsParticleChildrensRenderers)
{
    GameObject_o* effect = MakeEffect(1.0f);
    ParticleScaler_o* scaler = DorodEngine::GameObject_GetComponentOf<ParticleScaler_o>(effect);
    scaler->sortingOrder = 7;
    auto* rootRenderer = DorodEngine::GameObject_GetComponentOf<DorodEngine::Renderer_o>(effect);
    auto* childRenderer = DorodEngine::GameObject_GetComponentOf<DorodEngine::Renderer_o>(m_Child->get_gameObject());
    ASSERT_TRUE(DorodEngine::Object_o::op_Implicit(rootRenderer)) << "a particle system brings its renderer";
    ASSERT_TRUE(DorodEngine::Object_o::op_Implicit(childRenderer));
    effect->SetActive(true);
    Play();
    Frame(0.02f);
    EXPECT_EQ(rootRenderer->get_sortingOrder(), 7);
    EXPECT_EQ(childRenderer->get_sortingOrder(), 7);

    scaler->setSorting = false;
    scaler->sortingOrder = 3;
    effect->SetActive(false);
    effect->SetActive(true);
    Play();
    Frame(0.02f);
    EXPECT_EQ(rootRenderer->get_sortingOrder(), 7) << "sorting off";
}

// Playing, the effect stays out; once its systems and its child's are
// stopped and empty it goes back to the pool, and a stopped child alone
// does not end it.
TEST_F(ParticleEffectsTest, TheEffectGoesBackToThePoolWhenNothingIsAlive)
{
    GameObject_o* prefab = MakeEffect(1.0f);
    GameObject_o* effect = m_Pool->Spawn(prefab);
    m_Root = DorodEngine::GameObject_GetComponentOf<ParticleSystem_o>(effect);
    m_Child = DorodEngine::GameObject_GetComponentOf<ParticleSystem_o>(effect->get_transform()->GetChild(0)->get_gameObject());
    Play();
    Frames(3, 0.02f);
    EXPECT_TRUE(effect->get_activeSelf());

    Native(m_Root)->StopEmitting(false);
    Native(m_Root)->ClearParticles();
    Frame(0.02f);
    EXPECT_TRUE(m_Root->IsAliveWithChildren(true)) << "the child still plays";
    EXPECT_FALSE(m_Root->IsAliveWithChildren(false));
    EXPECT_TRUE(effect->get_activeSelf());

    Native(m_Child)->StopEmitting(false);
    Native(m_Child)->ClearParticles();
    Frame(0.02f);
    EXPECT_FALSE(effect->get_activeSelf());
    EXPECT_EQ(m_Pool->GetIdleCount(prefab), 1);
}

TEST_F(ParticleEffectsTest, PiecesAreScaledByTheSourcesWidth)
{
    const struct
    {
        float x, want;
    } rows[] = {{0.4f, 0.7f}, {1.5f, 1.0f}, {-2.0f, 0.5f}, {1.0f, 1.0f}};
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(TrailSpawner_o::PieceScale(row.x), row.want) << row.x;
}

// Two spreads and three ticks every 0.1 s: two pieces a tick around the
// source (x drawn before y), scaled 0.7 for a source 0.4 wide; after the
// last tick the clone goes back to the pool, and a clone whose source is
// destroyed goes back on its next tick.
TEST_F(ParticleEffectsTest, TheTrailDropsPiecesThenReturnsItself)
{
    GameObject_o* piece = MakeObject("Piece", nullptr, false);
    Add<ParticleSystem_o>(piece);
    Add<ParticleScaler_o>(piece);
    GameObject_o* trailPrefab = MakeObject("Trail", nullptr, false);
    TrailSpawner_o* trail = Add<TrailSpawner_o>(trailPrefab);
    trail->piecePrefab = piece;
    trail->spreads = vo::Array<float>::New(2);
    trail->spreads->At(0) = 0.0f;
    trail->spreads->At(1) = 1.0f;
    trail->tickCount = 3;
    trail->tickInterval = 0.1f;
    GameObject_o* source = MakeObject("Ship");
    source->get_transform()->set_position(DorodEngine::Vector3_v{4.0f, 5.0f, 0.0f});
    source->get_transform()->set_localScale(DorodEngine::Vector3_v{0.4f, 1.0f, 1.0f});

    Frame(0.5f);
    DorodEngine::Random_o::InitState(11);
    // The first spread of 0 draws twice too (both 0 wide).
    DorodEngine::Random_o::Range(-0.0f, 0.0f);
    DorodEngine::Random_o::Range(-0.0f, 0.0f);
    const float dx2 = DorodEngine::Random_o::Range(-1.0f, 1.0f);
    const float dy2 = DorodEngine::Random_o::Range(-1.0f, 1.0f);

    DorodEngine::Random_o::InitState(11);
    TrailSpawner_o* clone = trail->SpawnFor(source);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->ticksLeft, 3);
    Frame(0.02f);
    vo::Array<ParticleScaler_o*>* scalers = DorodEngine::Object_FindObjectsOfTypeOf<ParticleScaler_o>();
    ASSERT_NE(scalers, nullptr);
    ASSERT_EQ(scalers->maxLength, 2u) << "one tick, two pieces";
    int atSource = 0, offset = 0;
    for (uintptr_t i = 0; i < scalers->maxLength; ++i)
    {
        ParticleScaler_o* s = scalers->At(static_cast<intptr_t>(i));
        EXPECT_FLOAT_EQ(s->scale, 0.7f);
        DorodEngine::Vector3_v p = s->get_transform()->get_position();
        if (p.x == 4.0f && p.y == 5.0f)
            ++atSource;
        else if (std::abs(p.x - (4.0f + dx2)) < 1e-5f && std::abs(p.y - (5.0f + dy2)) < 1e-5f)
            ++offset;
    }
    EXPECT_EQ(atSource, 1);
    EXPECT_EQ(offset, 1) << "x drawn before y";
    EXPECT_EQ(clone->ticksLeft, 2);

    Frames(4, 0.03f);
    EXPECT_EQ(clone->ticksLeft, 1);
    Frames(4, 0.03f);
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(clone) && clone->get_gameObject()->get_activeInHierarchy())
        << "back after its last tick (destroyed: no pool holds it)";

    TrailSpawner_o* second = trail->SpawnFor(source);
    Frame(0.02f);
    EXPECT_EQ(second->ticksLeft, 2);
    DorodEngine::Object_o::DestroyImmediate(source, false);
    Frames(6, 0.02f);
    EXPECT_EQ(second->ticksLeft, 1);
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(second) && second->get_gameObject()->get_activeInHierarchy())
        << "back on the next tick once the source is gone";
}
} // namespace
