/*
 * Follows one boss for the stage: its phase is polled every frame, its death arrives by callback.
 * Start adds two handlers to the boss's entity, so the entity must already sit on the boss's
 * object by then. Update turns phase and hit points into a requested state for each sound driver,
 * and needs nothing from the handlers. Either driver or the detonation may be unset; the rest
 * still works.
 */
#include "Managed/Game/SampleBossStage.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
// The drivers' states by the boss's phase (0 the intro).
const int32_t kStageMusicStates[] = {1, 2, 5, 6, 8};
// Both tables are indexed by the same clamped phase, so they must keep the same length, and the
// upper bound of 4 in Update must match their last index.
const int32_t kStagePulseStates[] = {1, 2, 3, 4, 5};
} // namespace

// Subscribes once, on the first frame. A boss or entity that is absent then is not looked for
// again, though Update still drives the sounds for a boss set later.
void SampleBossStage_o::Start()
{
    if (!DorodEngine::Object_o::op_Implicit(m_Boss))
        return;
    GameEntity_o* entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(m_Boss->get_gameObject());
    if (!DorodEngine::Object_o::op_Implicit(entity))
        return;
    // Combine keeps the handlers already on the entity; a plain assignment would drop them.
    entity->onDied = EntityCallback_o::Combine(
        entity->onDied,
        EntityCallback_o::New(this, vo::ClassGetMethod(SampleBossStage_o::vo_Class(), "OnBossDied", 1)));
    // After the kill reward's, which subscribed on its awake.
    entity->onKilledByUnit = UnitKillCallback_o::Combine(
        entity->onKilledByUnit,
        UnitKillCallback_o::New(this, vo::ClassGetMethod(SampleBossStage_o::vo_Class(), "OnBossKilledBy", 1)));
}

// Reads the score and lives at the moment of the call, so it must run after whatever pays the
// kill. An absent level or registry is reported as 0.
void SampleBossStage_o::OnBossKilledBy(GameUnit_o* unit)
{
    if (!DorodEngine::Object_o::op_Implicit(m_Boss) || !DorodEngine::Object_o::op_Implicit(unit))
        return;
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    LevelController_o* level = director != nullptr ? director->get_LevelController() : nullptr;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    const int32_t score = DorodEngine::Object_o::op_Implicit(level) ? level->get_StageState()->get_Score() : 0;
    const int32_t lives = DorodEngine::Object_o::op_Implicit(registry) ? registry->lives : 0;
    GameLog_o::Log(vo::Concat("BossStage: ", unit->get_name(), " shot ", m_Boss->get_name(), " down: score ", score,
                              ", lives ", lives));
}

void SampleBossStage_o::OnBossDied(IEntityLink_o* /*killer*/)
{
    if (!DorodEngine::Object_o::op_Implicit(m_Boss))
        return;
    GameLog_o::Log(vo::Concat("BossStage: ", m_Boss->get_name(), " down, the detonation shows"));
    if (DorodEngine::Object_o::op_Implicit(m_Detonation))
        DetonationEffect_o::Show(m_Detonation, m_Boss->get_gameObject());
}

void SampleBossStage_o::Update()
{
    if (!DorodEngine::Object_o::op_Implicit(m_Boss))
        return;
    // Zero is the answer for a boss with no living entity or no hit points left; the tables are
    // read only for a live one.
    int32_t music = 0;
    int32_t pulse = 0;
    GameEntity_o* entity = m_Boss->entity;
    if (DorodEngine::Object_o::op_Implicit(entity) && entity->hitPoints > 0)
    {
        // Clamps to 0..4 to stay inside the tables: phase 7 becomes 4 and gives music 8 and pulse
        // 5, phase -1 becomes 0 and gives 1 and 1.
        const int32_t phase = m_Boss->phase < 0 ? 0 : (m_Boss->phase > 4 ? 4 : m_Boss->phase);
        music = kStageMusicStates[phase];
        pulse = kStagePulseStates[phase];
    }
    if (DorodEngine::Object_o::op_Implicit(m_Music))
        m_Music->requestedState = music;
    if (DorodEngine::Object_o::op_Implicit(m_Pulse))
        m_Pulse->requestedState = pulse;
}
} // namespace SpaceShooter
