// The boss callout: hidden until the progress's change finds a record, the
// panel at the boss's point plus its offset scaled by the boss's on-screen
// size (k = 1 and k = 2, worked by hand), the connector in the panel's
// unscaled units, and a boss index from the save data outside the targets.
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/Game/Bosses/ProgressTracker.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Managed/Game/Hud/BossCallout.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class BossCalloutTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        LevelsTest::SetUp();
        if (HasFatalFailure())
            return;
        GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
        RootPrefabs_o* refs = Add<RootPrefabs_o>(MakeObject("Refs"));
        director->prefabRefs = refs;
        m_Progress = Add<ProgressTracker_o>(MakeObject("Progress"));
        m_Progress->active = true;
        refs->bossProgress = m_Progress;
        GameDataService_o* service = Singleton<GameDataService_o>::get_Instance();
        service->data = SaveRoot_o::CreateDefault();
        m_Record = service->get_Dated();
        m_Record->dayIndex = 1;

        m_Canvas = MakeObject("Canvas");
        Add<DorodEngine::RectTransform_o>(m_Canvas);
        GameObject_o* go = MakeObject("Callout", m_Canvas, false);
        Add<DorodEngine::RectTransform_o>(go);
        m_Callout = Add<BossCallout_o>(go);
        GameObject_o* bar = MakeObject("Connector", go);
        m_Callout->connector = Add<DorodEngine::RectTransform_o>(bar);
        m_Callout->connector->set_localPosition(Vector3_v{10.0f, 0.0f, 0.0f});
        m_Callout->pivot = MakeObject("Pivot", go)->get_transform();
        m_Callout->offsetX = 50.0f;
        m_Callout->offsetY = 30.0f;
        m_Callout->targets = vo::Array<DorodEngine::Transform_o*>::New(2);
        m_Callout->targets->At(0) = MakeObject("Boss0")->get_transform();
        m_Boss = MakeObject("Boss1")->get_transform();
        m_Boss->set_position(Vector3_v{2.0f, 1.0f, 0.0f});
        m_Callout->targets->At(1) = m_Boss;
        go->SetActive(true);
        Frame(0.02f);
    }
    ProgressTracker_o* m_Progress = nullptr;
    DatedRecord_o* m_Record = nullptr;
    GameObject_o* m_Canvas = nullptr;
    BossCallout_o* m_Callout = nullptr;
    DorodEngine::Transform_o* m_Boss = nullptr;
};

TEST_F(BossCalloutTest, ThePanelFollowsTheBossScaledByItsScreenSize)
{
    EXPECT_FALSE(m_Callout->get_gameObject()->get_activeSelf()) << "hidden from start";
    m_Progress->SaveHealth(41.5f);
    ASSERT_TRUE(m_Callout->get_gameObject()->get_activeSelf());
    EXPECT_EQ(m_Callout->target, m_Boss);
    EXPECT_EQ(m_Record->value, 42);

    struct Case
    {
        float canvasScale;
        float k;
    };
    // Without cameras a world point is its own screen point; the canvas's
    // scale s makes one world unit 1 / s parent units, so k = 0.01 / s.
    for (const Case c : {Case{0.01f, 1.0f}, Case{0.005f, 2.0f}})
    {
        m_Canvas->get_transform()->set_localScale(Vector3_v{c.canvasScale, c.canvasScale, c.canvasScale});
        Frame(0.02f);
        const Vector3_v p0{2.0f / c.canvasScale, 1.0f / c.canvasScale, 0.0f};
        const Vector3_v at = m_Callout->panel->localPosition();
        EXPECT_NEAR(at.x, p0.x + c.k * 50.0f, 1e-2f) << c.k;
        EXPECT_NEAR(at.y, p0.y + c.k * 30.0f, 1e-2f) << c.k;
        EXPECT_EQ(at.z, 2.0f);
        EXPECT_NEAR(m_Callout->panel->localScale().x, c.k, 1e-4f);
        // The connector back to the boss: (-50, -30) in the panel's units
        // whatever k is, less its own x, halved.
        const float length = std::sqrt(50.0f * 50.0f + 30.0f * 30.0f);
        EXPECT_NEAR(m_Callout->connector->get_sizeDelta().x, (length - 10.0f) * 0.5f, 1e-2f) << c.k;
        EXPECT_EQ(m_Callout->connector->get_sizeDelta().y, 4.0f);
        EXPECT_NEAR(m_Callout->pivot->eulerAngles().z, 180.0f + std::atan2(30.0f, 50.0f) * 57.29578f, 1e-2f);
    }
}

TEST_F(BossCalloutTest, ABossIndexOutsideTheTargetsIsLoggedAndLeavesItHidden)
{
    for (int32_t index : {2, -1, 1000})
    {
        m_Record->dayIndex = index;
        LogCapture log;
        EXPECT_NO_THROW(m_Progress->SaveHealth(80.0f));
        EXPECT_TRUE(log.Contains(LogType_Error, "BossCallout: boss index")) << index;
        EXPECT_FALSE(m_Callout->get_gameObject()->get_activeSelf()) << index;
        EXPECT_EQ(m_Callout->target, nullptr);
    }
    // An inactive progress refreshes nothing.
    m_Record->dayIndex = 0;
    m_Progress->active = false;
    m_Progress->SaveHealth(80.0f);
    EXPECT_FALSE(m_Callout->get_gameObject()->get_activeSelf());
}
} // namespace

namespace
{
TEST_F(BossCalloutTest, TheProgressKeepsTheRotationInTheRecord)
{
    const struct
    {
        float in;
        int32_t out;
    } percents[] = {{0.2f, 1}, {37.0f, 37}, {37.01f, 38}, {0.0f, 1}, {100.0f, 100}};
    for (const auto& p : percents)
        EXPECT_EQ(ProgressTracker_o::Percent(p.in), p.out) << p.in;

    m_Record->dayIndex = 4;
    m_Record->countA = 0;
    m_Progress->RecordStart();
    EXPECT_EQ(m_Record->countB, 1);
    m_Progress->RecordEscape(12.3f);
    EXPECT_EQ(m_Record->dayIndex, 0) << "index 4 advanced wraps to 0";
    EXPECT_EQ(m_Progress->GetSavedHealth(), 13);
    EXPECT_TRUE(m_Progress->escaped);
    m_Progress->RecordDefeat();
    EXPECT_EQ(m_Record->dayIndex, 1);
    EXPECT_EQ(m_Record->value, 0);
    EXPECT_EQ(m_Progress->GetSavedHealth(), 100) << "the next boss of the rotation starts whole";
    EXPECT_EQ(m_Record->countA, 1);
    GameDataService_o* service = Singleton<GameDataService_o>::get_Instance();
    EXPECT_TRUE(service->HasFlag(3));
    EXPECT_FALSE(m_Record->dateText == nullptr);

    // Without game data the saved health reads full and changes do nothing.
    service->data = nullptr;
    EXPECT_EQ(m_Progress->GetSavedHealth(), 100);
    EXPECT_NO_THROW(m_Progress->RecordDefeat());
}
} // namespace
