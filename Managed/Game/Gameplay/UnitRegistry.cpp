/*
 * Keeps the player's units in two slots and answers questions about them: how many live, which to
 * pick, which is nearest. The slot loops read through GetAt, so an empty slot and a destroyed unit
 * look the same to them. A unit's death leads either to a camera shake or to a single game over,
 * with gameOverTime serving as both its timestamp and its latch until ResumeTime clears it.
 */
#include "Managed/Game/Gameplay/UnitRegistry.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
const int32_t kRegistrySlots = 2;
} // namespace

UnitRegistry_o* UnitRegistry_o::get_Current()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return nullptr;
    return Singleton<GameDirector_o>::get_Instance()->get_UnitRegistry();
}

GameUnit_o* UnitRegistry_o::GetAt(int32_t index)
{
    if (index < 0 || units == nullptr || static_cast<uintptr_t>(index) >= units->maxLength)
        return nullptr;
    GameUnit_o* unit = units->Data()[index];
    // A destroyed object can still have a non-null pointer, so it is turned into a plain null here
    // and callers need only compare with nullptr.
    return DorodEngine::Object_o::op_Implicit(unit) ? unit : nullptr;
}

void UnitRegistry_o::SetAt(int32_t index, GameUnit_o* unit)
{
    if (index < 0 || index >= kRegistrySlots)
    {
        DorodEngine::Debug::LogError(vo::Concat("UnitRegistry: no slot ", index));
        return;
    }
    units->Data()[index] = unit;
    if (unit != nullptr)
        unit->playerIndex = index;
    // Recounted from scratch instead of adjusted, so replacing a unit or clearing a slot with null
    // also leaves the right number.
    int32_t filled = 0;
    for (int32_t i = 0; i < kRegistrySlots; ++i)
        filled += GetAt(i) != nullptr ? 1 : 0;
    count = filled;
}

int32_t UnitRegistry_o::get_Count()
{
    return count;
}

int32_t UnitRegistry_o::CountAlive()
{
    int32_t alive = 0;
    for (int32_t i = 0; i < kRegistrySlots; ++i)
    {
        GameUnit_o* unit = GetAt(i);
        alive += unit != nullptr && unit->hitPoints > 0 ? 1 : 0;
    }
    return alive;
}

GameUnit_o* UnitRegistry_o::FindFirst()
{
    // The random start keeps slot 0 from always being preferred: a draw of 7 starts at slot 1 and
    // then wraps to slot 0.
    const int32_t start = DorodEngine::Random_o::Range(0, 99) % kRegistrySlots;
    for (int32_t i = 0; i < kRegistrySlots; ++i)
    {
        GameUnit_o* unit = GetAt((start + i) % kRegistrySlots);
        if (unit != nullptr && unit->get_IsAlive())
            return unit;
    }
    return nullptr;
}

GameUnit_o* UnitRegistry_o::FindNearest(float x, float y, float z, float limit)
{
    // The limit doubles as the first best distance: 250 becomes 2.5 units, and a unit exactly that
    // far away is not found. On a tie the lower slot wins.
    float best = limit * 0.01f;
    GameUnit_o* found = nullptr;
    const DorodEngine::Vector3_v point{x, y, z};
    for (int32_t i = 0; i < kRegistrySlots; ++i)
    {
        GameUnit_o* unit = GetAt(i);
        if (unit == nullptr || !unit->get_IsAlive())
            continue;
        const float d = DorodEngine::Vector3_v::Distance(point, unit->get_Transform()->position());
        if (d < best)
        {
            best = d;
            found = unit;
        }
    }
    return found;
}

bool UnitRegistry_o::get_CanContinue()
{
    return continuesUsed < maxContinues;
}

void UnitRegistry_o::OnUnitDied()
{
    const bool director = Singleton<GameDirector_o>::get_Exists();
    // Shared lives count like living units, so the game goes on with nobody alive while a life is
    // left.
    if (CountAlive() + lives > 0)
    {
        if (director)
            Singleton<GameDirector_o>::get_Instance()->get_CameraShake()->Shake(0.1f);
        return;
    }
    // Further deaths after the game over stop here, so the event is not raised twice.
    if (gameOverTime > 0.0f)
        return;
    if (director)
        Singleton<GameDirector_o>::get_Instance()->get_TimeScaler()->SetDefeatFactor(0.1f);
    gameOverTime = DorodEngine::Time_o::get_unscaledTime();
    if (onGameOver != nullptr)
        onGameOver->Invoke();
}

void UnitRegistry_o::ResumeTime()
{
    if (Singleton<GameDirector_o>::get_Exists())
        Singleton<GameDirector_o>::get_Instance()->get_TimeScaler()->SetDefeatFactor(1.0f);
    // Back to 0 so that a later defeat can trigger the game over again.
    gameOverTime = 0.0f;
}

void UnitRegistry_o::ResetSlots()
{
    selectionCount = 0;
    if (slots != nullptr)
        for (uintptr_t i = 0; i < slots->maxLength; ++i)
            slots->At(i) = -1;
}
bool UnitRegistry_o::IsLivesFull()
{
    return lives >= maxLives;
}

void UnitRegistry_o::AddLife()
{
    if (!IsLivesFull())
        ++lives;
}
} // namespace SpaceShooter
