// The sample's ship run beside the play scene's flow: its rocks dropped on a
// clock that starts as the ships come in, the run listening to the lives
// and the game over while it lasts, and the ships, their markers and the
// bomb taken away with the run.
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Input/SlotInput.h"
#include "Managed/Game/Input/SteeringStick.h"
#include "Managed/Game/SampleShipRun.h"
#include "Managed/Game/SampleStickRun.h"
#include "Managed/Game/SampleRunSetup.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class SampleShipRunTest : public gametest::ArenaTest
{
};

TEST_F(SampleShipRunTest, DropsItsRocksFromTheShipsEntryAndTakesThemAway)
{
    UnitRegistry_o* registry = UseRegistry();
    registry->baseLives = 1;
    registry->markerPrefab = MakeObject("Marker", nullptr, false);
    GameObject_o* ship = MakeObject("Ship", nullptr, false);
    GameUnit_o* unit = Add<GameUnit_o>(ship);
    unit->modelPrefabs = vo::Array<GameObject_o*>::New(1);
    unit->modelPrefabs->Data()[0] = MakeObject("Model");
    RootPrefabs_o* refs = Add<RootPrefabs_o>(MakeObject("Refs"));
    refs->ships = vo::Array<GameObject_o*>::New(1);
    refs->ships->Data()[0] = ship;
    Singleton<GameDirector_o>::get_Instance()->prefabRefs = refs;

    // Two rocks, off in the scene, dropped at 0.25 s and 0.45 s after the
    // ships come in; a third without a time never drops.
    GameObject_o* rocks[3] = {MakeObject("Rock 1", nullptr, false), MakeObject("Rock 2", nullptr, false),
                              MakeObject("Rock 3", nullptr, false)};
    GameObject_o* runObject = MakeObject("Run", nullptr, false);
    SampleShipRun_o* run = Add<SampleShipRun_o>(runObject);
    run->m_Rocks = vo::Array<GameObject_o*>::New(3);
    for (uintptr_t i = 0; i < 3; ++i)
        run->m_Rocks->Data()[i] = rocks[i];
    run->m_RockTimes = vo::Array<float>::New(2);
    run->m_RockTimes->Data()[0] = 0.25f;
    run->m_RockTimes->Data()[1] = 0.45f;
    registry->bombs = 0;
    runObject->SetActive(true);
    EXPECT_EQ(registry->bombs, 1);
    // It listens to the lives (the sample's log shows its lines) and to the
    // game over.
    EXPECT_NE(registry->livesChanged, nullptr);
    EXPECT_NE(registry->onGameOver, nullptr);
    // The flow's part: two ships spawned, let in later.
    registry->playerCount = 2;
    registry->ResetLives();
    registry->Spawn(0, ship);
    registry->Spawn(1, ship);
    ASSERT_NE(registry->GetAt(0), nullptr);
    ASSERT_NE(registry->GetAt(1), nullptr);
    GameObject_o* marker = registry->markers->Data()[1];
    ASSERT_NE(marker, nullptr);
    std::string dropped;
    const auto step = [&] {
        Frame(0.1f);
        for (GameObject_o* rock : rocks)
            dropped += rock->get_activeSelf() ? '1' : '0';
        dropped += ' ';
    };
    for (int frame = 0; frame < 5; ++frame)
        step();
    EXPECT_EQ(dropped, "000 000 000 000 000 ") << "no rock before the ships come in";
    dropped.clear();
    registry->ReadyAll();
    for (int frame = 0; frame < 7; ++frame)
        step();
    EXPECT_EQ(dropped, "000 000 000 100 100 110 110 ");

    DorodEngine::Object_o::DestroyImmediate(run->get_gameObject());
    EXPECT_EQ(registry->GetAt(0), nullptr);
    EXPECT_EQ(registry->GetAt(1), nullptr);
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(marker));
    // The registry no longer tells the run.
    EXPECT_EQ(registry->livesChanged, nullptr);
    EXPECT_EQ(registry->onGameOver, nullptr);
}

TEST_F(SampleShipRunTest, WithoutShipsItLogsAnError)
{
    UseRegistry();
    LogCapture log;
    Add<SampleShipRun_o>(MakeObject("Run"));
    Frame(0.1f);
    EXPECT_TRUE(log.Contains(LogType_Error, "SampleShipRun: no director"));
}
// The run's set-up gives the registry its players and their ship choices
// on awake; a slot past its list stays empty (-1); the HUD leaves the
// set-up screen (2) for the game's (0) and takes a run's way.
TEST_F(SampleShipRunTest, TheRunSetUpChoosesTheShips)
{
    UnitRegistry_o* registry = UseRegistry();
    auto* hud = Add<HudController_o>(MakeObject("Hud"));
    Singleton<GameDirector_o>::get_Instance()->set_Hud(hud);
    hud->state = 2;
    // A run's set-up clears the selection flag a selection left.
    hud->selectionFlag = true;
    GameObject_o* object = MakeObject("Set-up", nullptr, false);
    SampleRunSetup_o* setup = Add<SampleRunSetup_o>(object);
    setup->m_PlayerCount = 2;
    setup->m_Ships = vo::Array<int32_t>::New(1);
    setup->m_Ships->Data()[0] = 1;
    object->SetActive(true);
    EXPECT_EQ(registry->playerCount, 2);
    EXPECT_EQ(registry->slots->Data()[0], 1);
    EXPECT_EQ(registry->slots->Data()[1], -1);
    EXPECT_EQ(registry->selectionCount, 1);
    EXPECT_EQ(hud->get_ScreenState(), 0);
    EXPECT_FALSE(hud->selectionFlag);
}

// The set-up's lives row: a pip per life the registry holds, lit from the
// registry's lives event while the scene lasts, and no listener left after.
TEST_F(SampleShipRunTest, TheRunSetUpLightsThePipRowWithTheLives)
{
    UnitRegistry_o* registry = UseRegistry();
    registry->maxLives = 4;
    registry->lives = 3;
    GameObject_o* pip = MakeObject("Pip", nullptr, false);
    Add<DorodEngine::MeshRenderer_o>(pip);
    PipRow_o* row = Add<PipRow_o>(MakeObject("Lives"));
    row->pipPrefab = pip;
    GameObject_o* object = MakeObject("Set-up", nullptr, false);
    SampleRunSetup_o* setup = Add<SampleRunSetup_o>(object);
    setup->m_LivesPips = row;
    object->SetActive(true);
    ASSERT_NE(row->pips, nullptr);
    EXPECT_EQ(row->pips->Count(), 4);
    EXPECT_EQ(row->litCount, 3);
    registry->LoseLife();
    EXPECT_EQ(row->litCount, 2);
    DorodEngine::Object_o::DestroyImmediate(object);
    EXPECT_EQ(registry->livesChanged, nullptr);
    registry->AddLife();
    EXPECT_EQ(row->litCount, 2);
}
// The touch-steered segment: slot 0 is the stick prefab's SteeringStick
// while the segment runs, the detector keeps its own prefab for every other
// caller, and the segment's end makes slot 0 the keys' SlotInput again.
TEST_F(SampleShipRunTest, TheStickSegmentLendsSlotZeroAStickAndGivesItBack)
{
    auto* detector = Add<JoystickDetector_o>(MakeObject("Joysticks"));
    Singleton<GameDirector_o>::get_Instance()->joystickDetector = detector;
    detector->Create(0, false);
    ASSERT_NE(vo::As<SlotInput_o>(detector->Get(0)), nullptr);
    GameObject_o* prefab = MakeObject("Stick Prefab", nullptr, false);
    MakeObject(SteeringStick_o::kKnobName, prefab);
    Add<SteeringStick_o>(prefab);

    GameObject_o* runObject = MakeObject("Stick Run", nullptr, false);
    SampleStickRun_o* run = Add<SampleStickRun_o>(runObject);
    run->m_StickPrefab = prefab;
    runObject->SetActive(true);
    Frame(0.1f);
    EXPECT_NE(vo::As<SteeringStick_o>(detector->Get(0)), nullptr) << "the segment steers by the stick";
    EXPECT_EQ(detector->controlPrefab, nullptr) << "the detector's own prefab for the other callers";
    detector->Create(1, true);
    EXPECT_NE(vo::As<SlotInput_o>(detector->Get(1)), nullptr);

    DorodEngine::Object_o::DestroyImmediate(runObject);
    EXPECT_NE(vo::As<SlotInput_o>(detector->Get(0)), nullptr) << "the keys again after the segment";
}

} // namespace
