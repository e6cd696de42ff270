/*
 * Holds the state the players share in a run: up to two ships in fixed slots, with lives,
 * continues, bombs, force fields and results beside them. Spawn fills a slot through SetAt and
 * pays for it with a life. The loops and searches read the slots through GetAt, which hides empty
 * and destroyed units, so a plain null test is enough for them. Deaths reach OnUnitDied, which
 * weighs hit points and lives and, when both are gone, slows time and raises the game over;
 * ResumeTime ends that state. DespawnAll empties the slots again.
 */
#include "Managed/Game/Units/UnitRegistry.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SceneGraphValueTypes.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
// The units and markers arrays are created with two elements in the header and are indexed up to
// this number, so the three must change together. Spawn's marker angles also assume two slots.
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
    // The negative test has to come before the cast, which would turn -1 into a huge unsigned
    // index.
    if (index < 0 || units == nullptr || static_cast<uintptr_t>(index) >= units->maxLength)
        return nullptr;
    GameUnit_o* unit = units->Data()[index];
    // A destroyed unit can leave a non-null pointer in its slot; the engine's own test turns it
    // into a real null for the callers.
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
    // The slots are counted afresh instead of adding one, so replacing a unit or storing null also
    // gives the right number: with both slots filled, SetAt(0, nullptr) leaves 1. A unit destroyed
    // later stays in count until count is next written.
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
        // Alive here means hit points above 0, whereas FindFirst and FindNearest ask the unit's
        // get_IsAlive.
        alive += unit != nullptr && unit->hitPoints > 0 ? 1 : 0;
    }
    return alive;
}

GameUnit_o* UnitRegistry_o::FindFirst()
{
    const int32_t start = RandomStartSlot();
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
    // best starts as the limit and then holds the closest distance so far, so one comparison
    // serves both. A limit of 250 becomes 2.5 units; a unit at exactly 2.5 is refused, and a limit
    // of 0 finds nothing. On equal distances the lower slot wins.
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
    // Lives in reserve count like living units: with both ships at 0 hit points and one life left
    // the sum is 1, and the run goes on.
    if (CountAlive() + lives > 0)
    {
        if (director)
            Singleton<GameDirector_o>::get_Instance()->get_CameraShake()->Shake(0.1f);
        return;
    }
    // A positive game-over time doubles as the mark that the defeat has already been handled, so a
    // further death does not raise the event again.
    if (gameOverTime > 0.0f)
        return;
    if (director)
        Singleton<GameDirector_o>::get_Instance()->get_TimeScaler()->SetDefeatFactor(0.1f);
    // Unscaled time is not stretched by the slow motion just set. It is stored before the event is
    // raised, so a handler already finds it.
    gameOverTime = DorodEngine::Time_o::get_unscaledTime();
    if (onGameOver != nullptr)
        onGameOver->Invoke();
}

void UnitRegistry_o::ResumeTime()
{
    if (Singleton<GameDirector_o>::get_Exists())
        Singleton<GameDirector_o>::get_Instance()->get_TimeScaler()->SetDefeatFactor(1.0f);
    // Zero also lets OnUnitDied announce a new game over.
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
    // At the maximum the extra life is dropped and no event is raised.
    if (IsLivesFull())
        return;
    ++lives;
    if (livesChanged != nullptr)
        livesChanged->Invoke(lives);
}

void UnitRegistry_o::PlayUnitSound(vo::Vo2ZozString* path)
{
    // A null or empty path means silence, so callers can pass an unset sound field as it is.
    if (path == nullptr || path->length == 0 || !Singleton<GameAudio_o>::get_Exists())
        return;
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        audio->PlaySound(path);
}

void UnitRegistry_o::LoseLife()
{
    if (lives <= 0)
        return;
    --lives;
    if (livesChanged != nullptr)
        livesChanged->Invoke(lives);
}

void UnitRegistry_o::Continue()
{
    // With maxContinues at 3, calls pass while continuesUsed is 0, 1 or 2; the fourth changes
    // nothing. Ending the defeat's slow motion is a separate call, ResumeTime.
    if (!get_CanContinue())
        return;
    ++continuesUsed;
    continued = true;
    ResetLives();
    RaiseWeaponLevels(2);
}

DorodEngine::GameObject_o* UnitRegistry_o::GetUnitObject(int32_t index)
{
    if (index < 0 || index >= kRegistrySlots)
        return nullptr;
    GameUnit_o* unit = GetAt(index);
    return unit != nullptr ? unit->get_gameObject() : nullptr;
}

void UnitRegistry_o::SetMarkerFlag(int32_t slot, bool on)
{
    if (slot < 0 || slot >= kRegistrySlots || markers == nullptr)
        return;
    DorodEngine::GameObject_o* marker = markers->Data()[slot];
    if (!DorodEngine::Object_o::op_Implicit(marker))
        return;
    auto* animator = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Animator_o>(marker, true);
    if (DorodEngine::Object_o::op_Implicit(animator))
        animator->SetBool(GameUnit_o::vo_GetStatics()->onFlag, on);
}

DorodEngine::Sprite_o* UnitRegistry_o::GetShipSprite(int32_t ship, int32_t model)
{
    using DorodEngine::Object_o;
    // A registry from get_Current implies that the director exists, which the get_Instance call
    // below relies on.
    if (get_Current() == nullptr || ship < 0 || model < 0)
        return nullptr;
    RootPrefabs_o* refs = Singleton<GameDirector_o>::get_Instance()->get_SceneRefs();
    vo::Array<DorodEngine::GameObject_o*>* ships = Object_o::op_Implicit(refs) ? refs->ships : nullptr;
    if (ships == nullptr || static_cast<uintptr_t>(ship) >= ships->maxLength ||
        !Object_o::op_Implicit(ships->Data()[ship]))
        return nullptr;
    // The path runs from the ship's object to its GameUnit, from there to the chosen model and its
    // UnitVisual, and ends at the body renderer. The listed objects are read directly and no copy
    // is made.
    GameUnit_o* unit = DorodEngine::GameObject_GetComponentOf<GameUnit_o>(ships->Data()[ship]);
    if (!Object_o::op_Implicit(unit) || unit->modelPrefabs == nullptr ||
        static_cast<uintptr_t>(model) >= unit->modelPrefabs->maxLength ||
        !Object_o::op_Implicit(unit->modelPrefabs->Data()[model]))
        return nullptr;
    UnitVisual_o* visual = DorodEngine::GameObject_GetComponentOf<UnitVisual_o>(unit->modelPrefabs->Data()[model]);
    if (!Object_o::op_Implicit(visual) || !Object_o::op_Implicit(visual->bodyRenderer))
        return nullptr;
    return visual->bodyRenderer->get_sprite();
}

void UnitRegistry_o::UnreadyAll()
{
    for (int32_t i = 0; i < kRegistrySlots; ++i)
        if (GameUnit_o* unit = GetAt(i))
            unit->ready = false;
}

void UnitRegistry_o::AddSpecialChargeAll(int32_t n)
{
    for (int32_t i = 0; i < kRegistrySlots; ++i)
        if (GameUnit_o* unit = GetAt(i))
            unit->AddSpecialCharge(n);
}

float UnitRegistry_o::AverageWeaponLevel()
{
    // This also keeps the division below from dividing by zero.
    if (count <= 0)
        return 0.0f;
    int64_t sum = 0;
    for (int32_t i = 0; i < kRegistrySlots; ++i)
        if (GameUnit_o* unit = GetAt(i))
            sum += unit->weaponLevel;
    // Both sides are converted before dividing, which keeps the fraction: levels 3 and 4 give 7 /
    // 2 = 3.5.
    return static_cast<float>(sum) / static_cast<float>(count);
}

int32_t UnitRegistry_o::RandomStartSlot()
{
    // The upper bound is excluded, so the draw is 0 to 98: 50 of the 99 values start at slot 0 and
    // 49 at slot 1.
    return DorodEngine::Random_o::Range(0, 99) % kRegistrySlots;
}

void UnitRegistry_o::ForEach(UnitAction_o* action)
{
    if (action == nullptr)
        return;
    for (int32_t i = 0; i < kRegistrySlots; ++i)
    {
        // The slot is read just before its call, so if the action for slot 0 clears slot 1, that
        // unit is not visited.
        GameUnit_o* unit = GetAt(i);
        if (unit != nullptr)
            action->Invoke(unit);
    }
}

void UnitRegistry_o::ForEachRandom(UnitAction_o* action)
{
    if (action == nullptr)
        return;
    const int32_t start = RandomStartSlot();
    for (int32_t i = 0; i < kRegistrySlots; ++i)
    {
        GameUnit_o* unit = GetAt((start + i) % kRegistrySlots);
        if (unit != nullptr)
            action->Invoke(unit);
    }
}

GameUnit_o* UnitRegistry_o::NearestTo(UnitFilter_o* filter, DorodEngine::Vector3_v position, float limit)
{
    float best = limit * 0.01f;
    GameUnit_o* found = nullptr;
    // Because the comparison below is strict, the first ship visited wins a tie; the random start
    // keeps that from being the same slot each time.
    const int32_t start = RandomStartSlot();
    for (int32_t i = 0; i < kRegistrySlots; ++i)
    {
        GameUnit_o* unit = GetAt((start + i) % kRegistrySlots);
        if (unit == nullptr || !unit->get_IsOnOrbit() || unit->hitPoints < 1)
            continue;
        // The filter is asked only about ships that passed the orbit and hit point tests, so it
        // never receives null.
        if (filter != nullptr && !filter->Invoke(unit))
            continue;
        const float d = DorodEngine::Vector3_v::Distance(position, unit->get_Transform()->get_position());
        if (d < best)
        {
            best = d;
            found = unit;
        }
    }
    return found;
}

GameUnit_o* UnitRegistry_o::NearestByAngle(float angle, float width)
{
    float best = width * 0.5f;
    GameUnit_o* found = nullptr;
    const int32_t start = RandomStartSlot();
    for (int32_t i = 0; i < kRegistrySlots; ++i)
    {
        GameUnit_o* unit = GetAt((start + i) % kRegistrySlots);
        if (unit == nullptr || !unit->get_IsOnOrbit() || unit->hitPoints < 1)
            continue;
        // DeltaAngle takes the short way round the circle, so 350 and 10 are 20 degrees apart.
        // With a width of 60 the bound is 30: that ship is found, while one exactly 30 away is
        // not.
        const float d = std::fabs(DorodEngine::Mathf_v::DeltaAngle(unit->orbit.angle, angle));
        if (best > d)
        {
            best = d;
            found = unit;
        }
    }
    return found;
}

int32_t UnitRegistry_o::AddForceField(float center, float width, float strength)
{
    // The key is the caller's handle for MoveForceField and RemoveForceField. Removing a field
    // does not free its key for reuse.
    const int32_t key = nextForceFieldKey;
    ForceField_v field{};
    field.center = center;
    field.width = width;
    field.strength = strength;
    vo::NullCheck(forceFields)->Set(key, field);
    ++nextForceFieldKey;
    return key;
}

void UnitRegistry_o::MoveForceField(int32_t key, float center)
{
    // TryGetValue fills a local copy, so the changed field has to be stored again under its key;
    // width and strength go back unchanged.
    ForceField_v field{};
    if (key < 0 || forceFields == nullptr || !forceFields->TryGetValue(key, &field))
        return;
    field.center = center;
    forceFields->Set(key, field);
}

void UnitRegistry_o::RemoveForceField(int32_t key)
{
    if (key < 0 || forceFields == nullptr)
        return;
    forceFields->Remove(key);
}

float UnitRegistry_o::ForceAt(float angle)
{
    if (forceFields == nullptr)
        return 0.0f;
    float sum = 0.0f;
    for (auto e = forceFields->Begin(); e.MoveNext();)
        sum += e.Value().ContributionAt(angle);
    return sum;
}

void UnitRegistry_o::ResetForceFieldKeys()
{
    // Only the counter is reset and the table keeps its fields. Remove old fields first, because
    // the next AddForceField stores under key 0 again.
    nextForceFieldKey = 0;
}

void UnitRegistry_o::AddBombs(int32_t n)
{
    // The event carries the new total, not the difference, and is raised even when n is 0.
    bombs += n;
    if (bombsChanged != nullptr)
        bombsChanged->Invoke(bombs);
}

void UnitRegistry_o::UseBomb()
{
    using DorodEngine::Object_o;
    if (bombs <= 0)
        return;
    // The instance is made on the first use, and again if it has been destroyed since.
    if (!Object_o::op_Implicit(bombInstance) && Object_o::op_Implicit(bombPrefab))
    {
        bombInstance = static_cast<DorodEngine::GameObject_o*>(Object_o::Instantiate(bombPrefab));
        if (Singleton<GameDirector_o>::get_Exists())
            bombInstance->get_transform()->SetParent(Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot());
        // A new copy must start inactive: otherwise the activeSelf test below would take it for a
        // running bomb and return, and the later SetActive(true) would not be a fresh activation.
        bombInstance->SetActive(false);
    }
    if (!Object_o::op_Implicit(bombInstance) || bombInstance->get_activeSelf())
        return;
    // The stock is reduced only after every check has passed, so a refused call costs no bomb.
    --bombs;
    if (bombsChanged != nullptr)
        bombsChanged->Invoke(bombs);
    // Activation comes before the broadcast because messages do not reach inactive objects.
    bombInstance->SetActive(true);
    // The message the object pool sends every object it spawns.
    bombInstance->BroadcastMessage(vo::StringNew("OnSpawned"), DorodEngine::SendMessageOptions_DontRequireReceiver);
}

void UnitRegistry_o::RaiseRescueTier(int32_t v)
{
    rescueTier = std::max(rescueTier, v);
}

void UnitRegistry_o::RaiseSecondTier(int32_t v)
{
    secondTier = std::max(secondTier, v);
}

void UnitRegistry_o::ClearTiers()
{
    rescueTier = 0;
    secondTier = 0;
}

GameUnit_o* UnitRegistry_o::Spawn(int32_t slot, DorodEngine::GameObject_o* prefab)
{
    using DorodEngine::Object_o;
    // The slot test uses GetAt, so a slot whose unit was destroyed is free again.
    if (slot < 0 || slot >= kRegistrySlots || count > 1 || GetAt(slot) != nullptr || !Object_o::op_Implicit(prefab) ||
        lives <= 0)
        return nullptr;
    auto* copy = static_cast<DorodEngine::GameObject_o*>(Object_o::Instantiate(prefab));
    GameUnit_o* unit = DorodEngine::GameObject_GetComponentOf<GameUnit_o>(copy);
    if (unit == nullptr)
    {
        DorodEngine::Debug::LogError(VO_LITERAL("UnitRegistry: the ship prefab has no GameUnit"));
        // The useless copy is removed before any slot, count or life has changed, so a bad prefab
        // costs the player nothing.
        Object_o::Destroy(copy);
        return nullptr;
    }
    copy->get_transform()->SetParent(get_transform());
    SetAt(slot, unit);
    // Slot 1 gives 180 + 270 = 450, which normalises to 90, opposite slot 0 at 270.
    unit->startAngle = GameUtil_o::NormalizeAngle(static_cast<float>(slot) * 180.0f + 270.0f);
    unit->playerIndex = slot;
    unit->deviceIndex = slot;
    unit->ResetPosition();
    // The life is taken once the unit is in its slot, so a livesChanged handler already finds it
    // there.
    LoseLife();
    if (Object_o::op_Implicit(markerPrefab))
    {
        auto* marker = static_cast<DorodEngine::GameObject_o*>(Object_o::Instantiate(markerPrefab));
        marker->get_transform()->SetParent(get_transform());
        markers->Data()[slot] = marker;
        // Each marker sits 20 degrees past its ship's start: 290 against 270, and 470 (110 plus a
        // full turn) against 450.
        GameUtil_o::CopyPosition(TubeCoord_v{slot == 0 ? 290.0f : 470.0f, 3.645f, 0.0f}, marker->get_transform(), false);
        if (slot == 1)
            marker->get_transform()->set_eulerAngles(DorodEngine::Vector3_v{0.0f, 0.0f, 180.0f});
    }
    return unit;
}

void UnitRegistry_o::ReadyAll()
{
    for (int32_t i = 0; i < kRegistrySlots; ++i)
    {
        GameUnit_o* unit = GetAt(i);
        if (unit != nullptr)
            unit->ready = true;
    }
}

void UnitRegistry_o::DespawnAll()
{
    // Without a pool the method returns before touching count or the slots, so the units stay
    // registered.
    if (!Singleton<ObjectPool_o>::get_Exists())
        return;
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    count = 0;
    for (int32_t i = 0; i < kRegistrySlots; ++i)
    {
        GameUnit_o* unit = GetAt(i);
        if (unit != nullptr)
            pool->Despawn(unit->get_gameObject());
        units->Data()[i] = nullptr;
    }
    DorodEngine::Transform_o* own = get_transform();
    // Going down from the last index, a child that leaves does not shift those still to come: with
    // three children, losing index 2 leaves 0 and 1 in place. Spawn parents the markers here too,
    // so this pass returns them as well.
    for (int32_t i = own->get_childCount() - 1; i >= 0; --i)
    {
        // A despawned child may leave the registry at once.
        if (i < own->get_childCount())
            pool->Despawn(own->GetChild(i)->get_gameObject());
    }
}
} // namespace SpaceShooter

// The run's results.
namespace SpaceShooter
{
void UnitRegistry_o::ApplyCounterValue(int32_t value)
{
    counterValue = value;
    // Only units in the slots at this moment receive the value; Spawn does not pass it on to a
    // later one.
    for (int32_t i = 0; i < kRegistrySlots; ++i)
    {
        GameUnit_o* unit = GetAt(i);
        if (unit != nullptr)
            unit->counterValue = value;
    }
}

void UnitRegistry_o::StoreResultSlots(int32_t first, int32_t second)
{
    // The list starts empty, so it is padded until indexes 0 and 1 exist; entries beyond those two
    // are left as they are.
    while (entries->Count() < 2)
        entries->Add(-1);
    entries->At(0) = first;
    entries->At(1) = second;
}
} // namespace SpaceShooter
