// The tunnel scroller and its transition listener: the end a tunnel is
// given, the approach to the viewer's plane and the scroll after it, the
// fog blends worked out by hand, the end piece, the end itself, and the
// listener's phases and its one give-back to the pool a run.
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Tube/TunnelScroller.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Color_v;
using DorodEngine::Vector3_v;

// The fog the scroller sets, caught by the render settings' setters.
ColorRGBAf s_ScrollerFog;
float s_ScrollerDensity = -1.0f;

class TunnelScrollerTest : public gametest::ArenaTest
{
protected:
    void TearDown() override
    {
        PlainSingleton<EventHub_o>::get_Instance()->Clear();
        gametest::ArenaTest::TearDown();
    }
    // A tunnel over one child section of the length (none for a negative
    // one), with three copies of it.
    TunnelScroller_o* MakeTunnel(float sectionLength, DorodEngine::GameObject_o* go = nullptr)
    {
        if (go == nullptr)
            go = MakeObject("Tunnel");
        TunnelScroller_o* tunnel = Add<TunnelScroller_o>(go);
        tunnel->copyCount = 3;
        if (sectionLength >= 0.0f)
        {
            DorodEngine::GameObject_o* first = MakeObject("Section", go);
            TubeWallSection_o* section = Add<TubeWallSection_o>(first);
            section->sectionLength = sectionLength;
            section->ringCount = 2;
            section->sideCount = 6;
            tunnel->firstSection = first;
        }
        tunnel->outsideColor = Color_v{1.0f, 0.0f, 0.0f, 1.0f};
        tunnel->insideColor = Color_v{0.0f, 1.0f, 0.0f, 1.0f};
        tunnel->exitColor = Color_v{0.0f, 0.0f, 1.0f, 1.0f};
        tunnel->fogDensity = 0.1f;
        return tunnel;
    }
    static float Z(DorodEngine::Component_o* c) { return c->get_transform()->get_localPosition().z; }
};

TEST_F(TunnelScrollerTest, ATunnelEndsAtTheEndOfTheSectionPassingTheViewer)
{
    const struct
    {
        float length, offset, limit, expected;
    } cases[] = {
        {30.0f, -45.0f, -1.0f, 60.0f},  // 15 units remain
        {30.0f, -60.0f, -1.0f, 90.0f},  // on a boundary: a whole extra section
        {30.0f, 0.0f, -1.0f, 30.0f},
        {30.0f, -45.0f, 200.0f, 200.0f}, // a limit already set stays
        {0.5f, -45.0f, -1.0f, 45.0f},   // shorter than 1: no section, ends at once
        {-1.0f, -12.0f, -1.0f, 12.0f},  // no section
    };
    for (const auto& c : cases)
    {
        TunnelScroller_o* tunnel = MakeTunnel(c.length);
        tunnel->scrollOffset = c.offset;
        tunnel->limit = c.limit;
        tunnel->SetEndless(false);
        EXPECT_EQ(tunnel->limit, c.expected) << c.length << " at " << c.offset;
        EXPECT_FALSE(tunnel->endless);
        tunnel->SetEndless(true);
        EXPECT_EQ(tunnel->limit, -1.0f);
    }
}

TEST_F(TunnelScrollerTest, TheMouthStopsAtTheViewersPlaneAndTheTrackScrollsOn)
{
    TunnelScroller_o* tunnel = MakeTunnel(30.0f);
    tunnel->speed = -4.0f;
    Frame(0.25f); // Start and the first step
    ASSERT_EQ(TubeProjection_o::vo_GetStatics()->focal, -10.0f);
    Frames(9, 0.25f);
    EXPECT_EQ(Z(tunnel), -10.0f) << "ten steps of 1 reach the plane";
    EXPECT_EQ(tunnel->scrollOffset, 0.0f);
    Frames(6, 0.25f);
    EXPECT_EQ(Z(tunnel), -10.0f);
    EXPECT_EQ(tunnel->scrollOffset, -6.0f);
    EXPECT_EQ(Z(tunnel->track->get_FirstSection()), -6.0f);
    EXPECT_FALSE(tunnel->IsFinished()) << "endless";

    // Given an end, it runs out at the section's end and switches itself off.
    tunnel->SetEndless(false);
    EXPECT_EQ(tunnel->limit, 30.0f);
    Frames(25, 0.25f);
    EXPECT_EQ(tunnel->scrollOffset, -30.0f) << "held at the end";
    EXPECT_TRUE(tunnel->IsFinished());
    EXPECT_FALSE(tunnel->get_gameObject()->get_activeSelf());
}

TEST_F(TunnelScrollerTest, TheFogBlendsOutsideToInsideThenToTheExit)
{
    DorodEngine::GameObject_o* end = MakeObject("End");
    const RenderSettingsFogSetters kept = GetRenderSettingsFogSetters();
    RenderSettingsFogSetters catcher;
    catcher.setFogColor = [](const ColorRGBAf& c) { s_ScrollerFog = c; };
    catcher.setFogDensity = [](float d) { s_ScrollerDensity = d; };
    SetRenderSettingsFogSetters(catcher);
    struct Restore
    {
        RenderSettingsFogSetters setters;
        ~Restore() { SetRenderSettingsFogSetters(setters); }
    } restore{kept};
    TunnelScroller_o* tunnel = MakeTunnel(30.0f);
    tunnel->endPiece = end;
    tunnel->speed = 0.0f;
    Frame(0.1f);
    const auto expectFog = [](Color_v c, float density, const char* what) {
        EXPECT_NEAR(s_ScrollerFog.r, c.r, 1e-5f) << what;
        EXPECT_NEAR(s_ScrollerFog.g, c.g, 1e-5f) << what;
        EXPECT_NEAR(s_ScrollerFog.b, c.b, 1e-5f) << what;
        EXPECT_NEAR(s_ScrollerDensity, density, 1e-6f) << what;
    };
    // 2.5 beyond the plane: a = sqrt(0.25).
    tunnel->get_transform()->set_localPosition(Vector3_v{0.0f, 0.0f, -7.5f});
    Frame(0.1f);
    expectFog(Color_v{0.5f, 0.5f, 0.0f, 1.0f}, 0.06f, "approach");
    EXPECT_TRUE(end->get_activeSelf());

    // 20 past the exit blend's start: a = sqrt(0.75); a short tunnel blends
    // from outside, a long one from inside.
    const float a = std::sqrt(0.75f);
    tunnel->get_transform()->set_localPosition(Vector3_v{0.0f, 0.0f, -10.0f});
    tunnel->limit = 100.0f;
    tunnel->scrollOffset = -40.0f;
    Frame(0.1f);
    expectFog(Color_v{1.0f - a, 0.0f, a, 1.0f}, 0.02f, "limit 100");
    EXPECT_TRUE(end->get_activeSelf()) << "60 left";
    tunnel->limit = 200.0f;
    tunnel->scrollOffset = -140.0f;
    Frame(0.1f);
    expectFog(Color_v{0.0f, 1.0f - a, a, 1.0f}, 0.1f + (0.02f - 0.1f) * a, "limit 200");
    tunnel->scrollOffset = -170.0f;
    Frame(0.1f);
    EXPECT_FALSE(end->get_activeSelf()) << "30 left";
    expectFog(Color_v{0.0f, 0.0f, 1.0f, 1.0f}, 0.02f, "past the end the blend stays at the exit");
}

TEST_F(TunnelScrollerTest, TheListenerParksShowsAndStartsTheTunnelAndGivesItBackOnce)
{
    DorodEngine::GameObject_o* prefab = MakeObject("Tunnel", nullptr, false);
    MakeTunnel(30.0f, prefab);
    TunnelTransitionListener_o* shape = Add<TunnelTransitionListener_o>(prefab);
    auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
    keys->At(0) = DorodEngine::Keyframe_v{0.0f, 0.0f, 1.0f, 1.0f};
    keys->At(1) = DorodEngine::Keyframe_v{1.0f, 1.0f, 1.0f, 1.0f};
    shape->placementCurve = vo::New<DorodEngine::AnimationCurve_o>(keys);
    DorodEngine::GameObject_o* go = m_Pool->Spawn(prefab);
    ASSERT_NE(go, nullptr);
    auto* listener = DorodEngine::GameObject_GetComponentOf<TunnelTransitionListener_o>(go);
    TunnelScroller_o* tunnel = listener->tunnel;
    ASSERT_NE(tunnel, nullptr);
    Frame(0.1f);

    EventHub_o* hub = PlainSingleton<EventHub_o>::get_Instance();
    hub->RaiseTransitionPhase1(true, 0.0f);
    EXPECT_FALSE(go->get_activeSelf());
    EXPECT_EQ(go->get_transform()->get_position().z, 1000.0f);
    EXPECT_EQ(go->get_transform()->get_localScale().x, 0.0f);
    EXPECT_EQ(tunnel->speed, 0.0f);
    hub->RaiseTransitionPhase7(true, 0.0f);
    EXPECT_TRUE(go->get_activeSelf()) << "heard while inactive";
    hub->RaiseTransitionPhase7(false, 0.5f);
    EXPECT_EQ(go->get_transform()->get_position().z, 510.0f);
    EXPECT_EQ(go->get_transform()->get_localScale().x, 1.0f);
    hub->RaiseTransitionPhase8(true, 0.0f);
    EXPECT_EQ(tunnel->speed, -3.0f);
    EXPECT_FALSE(listener->IsReadyToContinue()) << "endless";

    hub->RaiseValuePopupShown(-200.0f);
    EXPECT_EQ(tunnel->speed, -200.0f);
    EXPECT_EQ(tunnel->limit, 30.0f);
    for (int i = 0; i < 100 && !tunnel->IsFinished(); ++i)
        Frame(0.1f);
    ASSERT_TRUE(tunnel->IsFinished());
    LogCapture log;
    EXPECT_TRUE(listener->IsReadyToContinue());
    EXPECT_TRUE(listener->IsReadyToContinue());
    EXPECT_EQ(m_Pool->GetIdleCount(prefab), 1);
    EXPECT_FALSE(log.Contains(LogType_Log, "given back while parked")) << "asked twice, given back once";
    // The next run's restart lets it go back again.
    tunnel->Restart();
    EXPECT_FALSE(tunnel->givenBack);
}
} // namespace
