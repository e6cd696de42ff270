/*
 * Hooks into the entity's kill callback when the component awakes and, once a unit makes the kill,
 * works through the reward switches one after another. The switches are independent, so one kill
 * can pay several rewards. The unit's boost is reached through its interface, while points go by
 * way of the director to the current level's stage state, credited to the killer's player index
 * and placed at this object's position.
 */
#include "Managed/Game/Enemies/KillReward.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Gameplay/IUnitBoost.h"
#include "Managed/Game/Gameplay/UnitBoost.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
namespace
{
const int32_t kBoostTwicePoints = 1000;
const int32_t kFullLivesPoints = 5000;
const int32_t kBoostTwiceAchievement = 7;

bool RewardBoostOn(vo::Vo2ZozObject* boost)
{
    // The last number picks the interface method by its position, so this call and the others like
    // it below have to follow the order of the methods in IUnitBoost.
    return vo::CallInterface<bool()>(boost, IUnitBoost_o::vo_Class(), 0);
}

void RewardBoostSwitch(vo::Vo2ZozObject* boost, bool on)
{
    vo::CallInterface<void(bool)>(boost, IUnitBoost_o::vo_Class(), 1, on);
}

void RewardCountPickup()
{
    vo::NullCheck(Singleton<GameDataService_o>::get_Instance())->CountPickup();
}
} // namespace

void KillReward_o::Awake()
{
    Initialise();
}

void KillReward_o::Initialise()
{
    entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(get_gameObject());
    // Combine keeps the handlers that are already there. Each call adds one more, so a second
    // Initialise on the same entity would pay its rewards twice.
    if (entity != nullptr)
        entity->onKilledByUnit = UnitKillCallback_o::Combine(
            entity->onKilledByUnit,
            UnitKillCallback_o::New(this, vo::ClassGetMethod(KillReward_o::vo_Class(), "OnKilledBy", 1)));
}

DorodEngine::Transform_o* KillReward_o::get_CachedTransform()
{
    if (DorodEngine::Object_o::op_Equality(cachedTransform, nullptr))
        cachedTransform = get_transform();
    return cachedTransform;
}

void KillReward_o::Award(int32_t points, GameUnit_o* unit)
{
    GameDirector_o* director = vo::NullCheck(Singleton<GameDirector_o>::get_Instance());
    LevelController_o* level = vo::NullCheck(director->get_LevelController());
    const DorodEngine::Vector3_v at = get_CachedTransform()->position();
    level->get_StageState()->AddPlayerScoreAt(points, unit->playerIndex, at.x, at.y, at.z);
}

void KillReward_o::OnKilledBy(GameUnit_o* unit)
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!DorodEngine::Object_o::op_Implicit(registry) || !DorodEngine::Object_o::op_Implicit(unit))
        return;
    UnitBoost_o* found = DorodEngine::GameObject_GetComponentOf<UnitBoost_o>(unit->get_gameObject());
    // A destroyed component becomes a plain null here, which lets the checks below compare the
    // pointer alone.
    vo::Vo2ZozObject* boost = DorodEngine::Object_o::op_Implicit(found) ? found : nullptr;
    if (grantBoost && boost != nullptr)
    {
        if (RewardBoostOn(boost))
        {
            Award(kBoostTwicePoints, unit);
            vo::NullCheck(Singleton<AchievementReporter_o>::get_Instance())
                ->ReportProgress(AchievementReporter_o::GetId(kBoostTwiceAchievement), 100.0);
        }
        else
            RewardBoostSwitch(boost, true);
    }
    // With both switches set and the boost off, the block above has just turned it on, so this one
    // does nothing.
    if (grantBoostQuiet && boost != nullptr && !RewardBoostOn(boost))
        RewardBoostSwitch(boost, true);
    if (boostAmount > 0)
    {
        if (boost != nullptr)
            vo::CallInterface<void(int32_t)>(boost, IUnitBoost_o::vo_Class(), 3, boostAmount);
        // Counted even when the unit has no boost to take the charges.
        RewardCountPickup();
    }
    if (grantTimedBonus)
    {
        unit->StartTimedBonus();
        RewardCountPickup();
    }
    if (grantLife)
    {
        if (!registry->IsLivesFull())
            registry->AddLife();
        else
            Award(kFullLivesPoints, unit);
    }
}
} // namespace SpaceShooter
