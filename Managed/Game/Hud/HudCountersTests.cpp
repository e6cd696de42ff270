// The HUD's counters and widgets over a director whose level controller
// holds the run's scores: the count-up mapping, the pulse and the tick
// sound, the score texts following the score callback, the pause button's
// flag and the pip row.
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Hud/CountUpCounter.h"
#include "Managed/Game/Hud/ScaledStatCounter.h"
#include "Managed/Game/Hud/HudWidgets.h"
#include "Managed/Game/Hud/ScoreText.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/NullSocialService.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using votesting::Utf8;

class HudCountersTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        LevelsTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on with a half-built scene.
        if (HasFatalFailure())
            return;
        m_Director = Singleton<GameDirector_o>::get_Instance();
        m_Level = Add<LevelController_o>(MakeObject("Levels"));
        m_Director->levelController = m_Level;
        m_State = m_Level->get_StageState();
        m_State->ClearScores();
        // A multiplier of 1 leaves added scores unscaled in the expected sums.
        m_State->multiplier = 1;
        // Two players: index 1 is the last valid one, and 9 in the score text test lies outside.
        m_State->playerScores = vo::Array<int32_t>::New(2);
    }
    // The component on an object with a UI text, returned through text.
    template <class T, class F> T* WithText(const char* name, DorodEngine::UI::Text_o** text, F configure)
    {
        // The text component is made along with T, and its pointer goes out through text so that a
        // test can read what the counter writes.
        T* component = Woken<T, DorodEngine::UI::Text_o>(name, configure);
        *text = GetComponentOf<DorodEngine::UI::Text_o>(component);
        return component;
    }
    template <class T> T* WithText(const char* name, DorodEngine::UI::Text_o** text)
    {
        return WithText<T>(name, text, [](T*) {});
    }
    template <class C> static C* GetComponentOf(DorodEngine::Component_o* component)
    {
        return DorodEngine::GameObject_GetComponentOf<C>(component->get_gameObject());
    }

    GameDirector_o* m_Director = nullptr;
    LevelController_o* m_Level = nullptr;
    StageState_o* m_State = nullptr;
};

// The added amount fits gap x rate^(log10 gap + 1), rounded with + 0.5: a gap of 1000 at 0.5 gives
// 1000 / 16 = 62.5, so 563 from 500; a gap of 10 gives 10 / 4 = 2.5, so 503. With no gap, or a
// total below the value, the value stays.
TEST_F(HudCountersTest, CountUpClosesTheGapByItsRate)
{
    const struct
    {
        int32_t value, total;
        float rate;
        int32_t shown;
    } rows[] = {
        {500, 1500, 0.5f, 563}, {500, 510, 0.5f, 503}, {500, 500, 0.5f, 500}, {500, 400, 0.5f, 500},
        {0, 1, 0.5f, 1},        {0, 100, 1.0f, 100},
        // A rate above 1 overshoots, within the int range.
        {0, 1000000000, 2.0f, 2147483647},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CountUpCounter_o::CountUp(row.value, row.total, row.rate), row.shown) << row.total;
}

// trunc(base^(log10 v + 1) x v + 0.5), worked out by hand: v = 1 gives
// trunc(base + 0.5), v = 10 trunc(base^2 x 10 + 0.5), v = 100
// trunc(base^3 x 100 + 0.5); base 1 gives v. A statistic of 0 or less shows
// 0 (with a base below 1 the law gives NaN for 0), and 1.1^10 x 1e9 =
// 2.59e9 saturates.
TEST_F(HudCountersTest, AScaledCounterShowsItsStatisticByThePowerLaw)
{
    // In the third row 1.5^3 = 3.375, times 100 is 337.5, and the added 0.5 makes 338.
    const struct
    {
        int32_t v;
        float base;
        int32_t shown;
    } rows[] = {
        {1, 2.0f, 2},          {10, 2.0f, 40},         {100, 1.5f, 338}, {123, 1.0f, 123},
        {0, 2.0f, 0},          {0, 0.9f, 0},           {-5, 2.0f, 0},    {1000000000, 1.1f, 2147483647},
        {1000000000, 1.0f, 1000000000},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ScaledStatCounter_o::Scale(row.v, row.base), row.shown) << row.v << " " << row.base;
}

TEST_F(HudCountersTest, CountUpCounterTicksToTheTotalAndStopsItsSoundOnce)
{
    // Counting the best score (2000) up to the final total: the score plus
    // the lives bonus of stage 0, 2000 a life.
    m_State->Init(0);
    m_State->score = 1000;
    m_State->bestScore = 2000;
    // With no lives the total is the score of 1000, below the best score of 2000, so there is
    // nothing to count.
    m_State->lives = 0;
    DorodEngine::UI::Text_o* text = nullptr;
    CountUpCounter_o* counter = WithText<CountUpCounter_o>("Total", &text, [](CountUpCounter_o* c) {
        c->kind = 0;
        c->rate = 0.5f;
        c->soundPath = VO_LITERAL("event:/hud/count");
    });
    Frame();
    EXPECT_EQ(Utf8(text->get_text()), "2,000") << "above the total: the value itself";
    EXPECT_FALSE(counter->ticking);

    // One life lifts the total to 1000 + 2000 = 3000. The gap of 1000 at rate 0.5 adds 62.5,
    // rounded to 63.
    m_State->lives = 1;
    Frame();
    EXPECT_TRUE(counter->ticking);
    ASSERT_NE(counter->sound, nullptr);
    EXPECT_TRUE(counter->sound->isPlaying);
    EXPECT_EQ(counter->get_ShownValue(), 2000 + 63);
    EXPECT_FLOAT_EQ(counter->pulse->scale, 1.4f);
    // Raising the best score to the total closes the gap; ticking is checked one frame after the
    // value arrives.
    m_State->bestScore = 3000;
    Frame();
    EXPECT_EQ(counter->get_ShownValue(), 3000);
    Frame();
    EXPECT_FALSE(counter->ticking);
    EXPECT_FLOAT_EQ(counter->sound->GetParameterValue(counter->TickParameter()), 0.1f);
    // A marker unlike the stop's own value: if a later frame wrote the stop again, 0.1 would
    // replace it.
    counter->sound->SetParameter(counter->TickParameter(), -1.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(counter->sound->GetParameterValue(counter->TickParameter()), -1.0f) << "the stop is written once";
    EXPECT_EQ(Utf8(text->get_text()), "3,000");
}

TEST_F(HudCountersTest, PulseAtMostFourTimesASecondAndFallsBack)
{
    DorodEngine::UI::Text_o* text = nullptr;
    StageCounter_o* counter = WithText<StageCounter_o>("Score", &text, [](StageCounter_o* c) { c->kind = 1; });
    Frame(0.05f);
    EXPECT_EQ(Utf8(text->get_text()), "0");
    EXPECT_FALSE(counter->ticking) << "a score of 0 does not tick";
    int pulses = 0;
    // No trigger time can be -1, so the first pulse counts as a change.
    float last = -1.0f;
    for (int i = 0; i < 16; ++i)
    {
        m_State->AddScore(1234567);
        // Four frames of 0.0625 s make the 0.25 s between pulses, so 16 frames hold four pulses
        // although the score changes in each.
        Frame(0.0625f);
        if (counter->pulse->lastTrigger != last)
            ++pulses;
        last = counter->pulse->lastTrigger;
        const float y = counter->get_transform()->localScale().y;
        // The scale runs between rest at 1 and the pulse's peak of 1.4, however the additions
        // fall.
        EXPECT_GE(y, 1.0f);
        EXPECT_LE(y, 1.4f);
    }
    EXPECT_EQ(pulses, 4) << "one pulse every 0.25 s over 1 s";
    // 16 x 1,234,567 = 19,753,072: the text shows the whole score right after the last addition.
    EXPECT_EQ(Utf8(text->get_text()), "19,753,072");
}

TEST_F(HudCountersTest, ScoreTextsFollowTheScoreWhileEnabled)
{
    DorodEngine::UI::Text_o* scoreText = nullptr;
    DorodEngine::UI::Text_o* firstText = nullptr;
    DorodEngine::UI::Text_o* outsideText = nullptr;
    ScoreText_o* score = WithText<ScoreText_o>("Score", &scoreText);
    WithText<PlayerScoreLabel_o>("P2", &firstText, [](PlayerScoreLabel_o* l) { l->playerIndex = 1; });
    WithText<PlayerScoreLabel_o>("P9", &outsideText, [](PlayerScoreLabel_o* l) { l->playerIndex = 9; });
    EXPECT_EQ(Utf8(scoreText->get_text()), "0000000");
    // The team score adds 250 to the score and is split over the two players, 125 each.
    m_State->AddTeamScore(250);
    EXPECT_EQ(Utf8(scoreText->get_text()), "0000250");
    EXPECT_EQ(Utf8(firstText->get_text()), "000125");
    EXPECT_EQ(Utf8(outsideText->get_text()), "000000");
    // The disabled text keeps its old value while the enabled label goes on to 250.
    score->get_gameObject()->SetActive(false);
    m_State->AddTeamScore(250);
    EXPECT_EQ(Utf8(scoreText->get_text()), "0000250");
    EXPECT_EQ(Utf8(firstText->get_text()), "000250");

    // Without the director (the application quitting) nothing is removed.
    Singleton<GameDirector_o>::ResetForTests();
    // No director may exist by the time the label is disabled, or the last check would not cover
    // that case.
    m_Director->get_gameObject()->SetActive(false);
    EXPECT_FALSE(Singleton<GameDirector_o>::get_Exists());
    EXPECT_NO_THROW(firstText->get_gameObject()->SetActive(false));
}

TEST_F(HudCountersTest, PauseButtonFollowsTheHudState)
{
    auto* hud = Add<HudController_o>(MakeObject("Hud"));
    m_Director->set_Hud(hud);
    // Inactive until both components are on it, so the pause button wakes with its selectable
    // present.
    GameObject_o* go = MakeObject("Pause", nullptr, false);
    auto* button = Add<DorodEngine::UI::Selectable_o>(go);
    Add<PauseButton_o>(go);
    go->SetActive(true);
    const struct
    {
        int32_t state;
        bool interactable;
    } rows[] = {{0, true}, {3, false}, {6, true}, {8, false}, {0, true}};
    for (const auto& row : rows)
    {
        // The field is written directly instead of through SetState, and the button is expected to
        // pick the change up within one frame. The last row returns to 0 to show that the flag
        // also recovers.
        hud->state = row.state;
        Frame();
        EXPECT_EQ(button->get_interactable(), row.interactable) << row.state;
    }
}

TEST_F(HudCountersTest, PipRowGrowsLightsAndDropsFromTheFront)
{
    GameObject_o* prefab = MakeObject("Pip", nullptr, false);
    Add<DorodEngine::MeshRenderer_o>(prefab);
    GameObject_o* go = MakeObject("Lives");
    auto* row = Add<PipRow_o>(go);
    row->pipPrefab = prefab;
    // Reads the material anew on each call, since the colour changes between checks.
    auto colourOf = [&](int32_t i) {
        auto* renderer = DorodEngine::GameObject_GetComponentOf<DorodEngine::Renderer_o>(row->pips->At(i));
        return static_cast<DorodEngine::Material_o*>(renderer->get_material())->get_color();
    };
    row->SetCount(3);
    ASSERT_EQ(row->pips->Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(colourOf(i).r, 0.1f) << "never lit: all dim";
        EXPECT_FLOAT_EQ(row->pips->At(i)->get_transform()->localPosition().x, 0.8f * static_cast<float>(i));
    }
    // Lighting counts from the front: 2 lights indices 0 and 1 and leaves index 2 dim.
    row->SetLit(2);
    EXPECT_FLOAT_EQ(colourOf(1).r, 1.0f);
    EXPECT_FLOAT_EQ(colourOf(2).r, 0.1f);
    GameObject_o* first = row->pips->At(0);
    GameObject_o* third = row->pips->At(2);
    // The front pip leaves the list, so the third moves from index 2 to 1 and its x from 1.6 to
    // 0.8.
    row->SetCount(2);
    ASSERT_EQ(row->pips->Count(), 2);
    EXPECT_EQ(row->pips->At(1), third);
    EXPECT_TRUE(DorodEngine::Object_o::op_Implicit(first)) << "the dropped pip stays";
    EXPECT_FLOAT_EQ(third->get_transform()->localPosition().x, 0.8f);
}
} // namespace
