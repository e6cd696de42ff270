/*
 * Drives a level's waves with two countdowns and one callback. StartNextWave picks a wave and arms
 * showTimer, Update activates it when that runs out, and the wave's onCompleted leads to
 * OnWaveFinished, which either arms nextWaveTimer for the next round or raises levelCleared.
 * currentWave, nextWaveIndex and the timers are the state these steps share, and BuildWaves has to
 * run before waves can be inserted. The scenery switcher stands apart: it turns background objects
 * on and off and broadcasts messages to them.
 */
#include "Managed/Game/Levels/Level.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
constexpr const char* kSceneryMessage = "OnSceneryShown";
constexpr const char* kSceneryFlagMessage = "OnSceneryFlag";

// A new delegate is made on every call, so removing a handler relies on matching its target and
// method, not its pointer. The method is looked up by name and argument count: renaming
// OnWaveFinished means changing the string here too.
WaveFinished_o* LevelWaveHandler(Level_o* level)
{
    return WaveFinished_o::New(level, vo::ClassGetMethod(Level_o::vo_Class(), "OnWaveFinished", 1));
}

bool LevelAlive(DorodEngine::Object_o* object)
{
    return DorodEngine::Object_o::op_Implicit(object);
}
} // namespace

WaveSequence_o* Level_o::get_CurrentWave()
{
    return currentWave;
}

void Level_o::Start()
{
    LoadBanks();
}

void Level_o::OnDestroy()
{
    Release();
}

void Level_o::LoadBanks()
{
    GameAudio_o* audio = vo::NullCheck(Singleton<GameAudio_o>::get_Instance());
    if (soundBank != nullptr && vo::StringLength(soundBank) > 0)
        audio->LoadBank(soundBank);
    LoadWaveBanks();
}

void Level_o::LoadWaveBanks()
{
    // Cleared first, so that the list holds what this call loads; UnloadBanks later walks the same
    // list.
    loadedBanks->Clear();
    CollectWaveBanks(loadedBanks);
    GameAudio_o* audio = vo::NullCheck(Singleton<GameAudio_o>::get_Instance());
    for (int32_t i = 0; i < loadedBanks->Count(); ++i)
        audio->LoadBank(loadedBanks->At(i));
}

// Reads the wave prefabs themselves, not the built copies, so it works before BuildWaves. Empty
// entries and prefabs without a WaveSequence are passed over.
void Level_o::CollectWaveBanks(WaveBankList* list)
{
    if (wavePrefabs == nullptr)
        return;
    for (uintptr_t i = 0; i < wavePrefabs->maxLength; ++i)
    {
        DorodEngine::GameObject_o* prefab = wavePrefabs->At(i);
        if (!LevelAlive(prefab))
            continue;
        WaveSequence_o* wave = DorodEngine::GameObject_GetComponentOf<WaveSequence_o>(prefab);
        if (LevelAlive(wave))
            wave->CollectSoundBanks(list);
    }
}

void Level_o::Release()
{
    UnloadBanks();
    // Must come before DespawnCurrentWave, which sets currentWave to null and would leave nothing
    // to take the handler off.
    if (LevelAlive(currentWave))
        vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&currentWave->onCompleted), LevelWaveHandler(this));
    DespawnCurrentWave();
}

void Level_o::UnloadBanks()
{
    // The audio manager may already be gone when the level is destroyed; then the list is just
    // cleared.
    if (Singleton<GameAudio_o>::get_Exists())
    {
        GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
        for (int32_t i = 0; i < loadedBanks->Count(); ++i)
            audio->UnloadBank(loadedBanks->At(i));
    }
    loadedBanks->Clear();
}

void Level_o::Initialise()
{
    auto* switcher = DorodEngine::Object_FindObjectOfTypeOf<ScenerySwitcher_o>();
    if (LevelAlive(switcher))
        switcher->Select(sceneryIndex);
    for (uintptr_t i = 0; warmUpPrefabs != nullptr && i < warmUpPrefabs->maxLength; ++i)
    {
        // The copy is switched off at once and no reference to it is kept here; instantiating it
        // is the whole purpose.
        auto* copy = vo::As<DorodEngine::GameObject_o>(DorodEngine::Object_o::Instantiate(warmUpPrefabs->At(i)));
        if (LevelAlive(copy))
            copy->SetActive(false);
    }
    vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->SetTarget(musicKind);
    BuildWaves();
}

void Level_o::BuildWaves()
{
    // A list that exists counts as built, so a second Initialise does not instantiate the waves
    // again.
    if (waves != nullptr)
        return;
    waves = LevelWaveList::New();
    const int32_t count = wavePrefabs == nullptr ? 0 : static_cast<int32_t>(wavePrefabs->maxLength);
    for (int32_t i = 0; i < count; ++i)
    {
        buildingIndex = i;
        // A failed wave is added as null instead of being left out, which keeps positions in waves
        // equal to positions in wavePrefabs.
        waves->Add(CreateWave(i));
    }
    buildingIndex = -1;
}

WaveSequence_o* Level_o::CreateWave(int32_t i)
{
    if (wavePrefabs == nullptr || i < 0 || static_cast<uintptr_t>(i) >= wavePrefabs->maxLength)
        return nullptr;
    return InstantiateWave(wavePrefabs->At(static_cast<uintptr_t>(i)));
}

WaveSequence_o* Level_o::InstantiateWave(DorodEngine::GameObject_o* prefab)
{
    if (!LevelAlive(prefab))
        return nullptr;
    auto* copy = vo::As<DorodEngine::GameObject_o>(DorodEngine::Object_o::Instantiate(prefab));
    if (!LevelAlive(copy))
        return nullptr;
    // The wave stays inactive through Build and its wait in the list, until Update shows it.
    copy->SetActive(false);
    WaveSequence_o* wave = DorodEngine::GameObject_GetComponentOf<WaveSequence_o>(copy);
    if (!LevelAlive(wave))
    {
        // Such a level never clears: say which wave it is.
        DorodEngine::Debug::LogError(vo::Format("Level: {0} wave {1} ({2}) has no WaveSequence; the level stalls there",
                                                get_name(), buildingIndex, prefab->get_name()),
                                     this);
        vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Despawn(copy);
        return nullptr;
    }
    wave->get_transform()->set_parent(get_transform());
    // Subscribed once per copy; OnWaveFinished takes the handler off when the wave completes.
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&wave->onCompleted), LevelWaveHandler(this));
    wave->Build();
    return wave;
}

// Needs the list from BuildWaves. Later entries move up by one while nextWaveIndex stays: with
// nextWaveIndex 2, a wave inserted at 2 plays next and the old entry 2 follows it. A prefab that
// gives no wave changes nothing.
void Level_o::InsertWave(int32_t index, DorodEngine::GameObject_o* prefab)
{
    buildingIndex = index;
    WaveSequence_o* wave = InstantiateWave(prefab);
    buildingIndex = -1;
    if (LevelAlive(wave))
        vo::NullCheck(waves)->Insert(index, wave);
}

WaveSequence_o* Level_o::GetWave(int32_t i)
{
    if (waves != nullptr && i >= 0 && i < waves->Count())
        return waves->At(i);
    // Reached with a usable index only while the list is not built. BuildWaves makes one entry per
    // prefab, so an index past the built list is also past wavePrefabs and gives null.
    return CreateWave(i);
}

void Level_o::StartNextWave()
{
    WaveSequence_o* wave = GetWave(nextWaveIndex);
    // Stored before the test, so an empty entry leaves currentWave null, nextWaveIndex unmoved and
    // no timer armed.
    currentWave = wave;
    if (!LevelAlive(wave))
        return;
    GameDirector_o* director = vo::NullCheck(Singleton<GameDirector_o>::get_Instance());
    LevelController_o* controller = vo::NullCheck(director->get_LevelController());
    // Reported before the increment, so the controller receives the index of the wave now
    // starting. Listeners to waveStarted run after it and see nextWaveIndex one higher.
    controller->SetProgress(controller->get_LevelIndex(), nextWaveIndex);
    nextWaveIndex += 1;
    wave->get_gameObject()->SetActive(false);
    showTimer = 0.5f;
    RaiseEvent(waveStarted);
}

void Level_o::Update()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    // Zero or less means idle, so each countdown fires once. At 0.2 s a frame, 0.5 goes to 0.3,
    // 0.1 and -0.1, and the wave shows on the third frame.
    if (showTimer > 0.0f)
    {
        showTimer -= dt;
        if (showTimer <= 0.0f && LevelAlive(currentWave))
            currentWave->get_gameObject()->SetActive(true);
    }
    // Handled after showTimer, so the 0.5 s that StartNextWave arms here is not shortened by this
    // same frame's time.
    if (nextWaveTimer > 0.0f)
    {
        nextWaveTimer -= dt;
        if (nextWaveTimer <= 0.0f)
            StartNextWave();
    }
}

void Level_o::OnWaveFinished(WaveSequence_o* wave)
{
    if (wave != nullptr)
        vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&wave->onCompleted), LevelWaveHandler(this));
    RaiseEvent(waveCleared);
    // nextWaveIndex already counts the finished wave: with three waves it is 3 after the last one,
    // which is not below the count, so the level is cleared.
    if (waves != nullptr && nextWaveIndex < waves->Count())
        nextWaveTimer = 0.5f;
    else
        RaiseEvent(levelCleared);
}

void Level_o::GiveBonus(int32_t amount, DorodEngine::Object_o* target)
{
    bonus = amount;
    bonusTarget = target;
}

void Level_o::Restart()
{
    // Comes first because StartNextWave overwrites currentWave, and the old wave could no longer
    // be reached.
    DespawnCurrentWave();
    nextWaveIndex = 0;
    StartNextWave();
}

void Level_o::DespawnCurrentWave()
{
    // With the pool gone, as can happen at shutdown, the wave is merely forgotten.
    if (LevelAlive(currentWave) && Singleton<ObjectPool_o>::get_Exists() && LevelAlive(currentWave->get_gameObject()))
        Singleton<ObjectPool_o>::get_Instance()->Despawn(currentWave->get_gameObject());
    currentWave = nullptr;
}

void Level_o::RaiseEvent(LevelEventHandler_o* handler)
{
    if (handler != nullptr)
        handler->Invoke(this);
}

void ScenerySwitcher_o::Start()
{
    ShowMain();
}

void ScenerySwitcher_o::ShowMain()
{
    if (LevelAlive(main))
    {
        // Activated before the broadcast, so the receivers get the message on an object that is
        // switched on.
        main->SetActive(true);
        main->BroadcastMessage(vo::StringNew(kSceneryMessage), DorodEngine::SendMessageOptions_DontRequireReceiver);
    }
    for (uintptr_t i = 0; variants != nullptr && i < variants->maxLength; ++i)
        if (LevelAlive(variants->At(i)))
            variants->At(i)->SetActive(false);
}

void ScenerySwitcher_o::Select(int32_t index)
{
    if (LevelAlive(main))
        main->SetActive(false);
    for (uintptr_t i = 0; variants != nullptr && i < variants->maxLength; ++i)
    {
        DorodEngine::GameObject_o* variant = variants->At(i);
        if (!LevelAlive(variant))
            continue;
        // Compared as signed 64-bit numbers, so a negative index matches nothing instead of
        // wrapping to a large one. With three variants, index 1 leaves the second on, while -1 or
        // 3 leaves main and the variants off.
        const bool chosen = static_cast<int64_t>(i) == index;
        variant->SetActive(chosen);
        if (chosen)
            variant->BroadcastMessage(vo::StringNew(kSceneryMessage), DorodEngine::SendMessageOptions_DontRequireReceiver);
    }
}

void ScenerySwitcher_o::BroadcastFlag(bool value)
{
    // Boxed once, and the same object goes to main and to the variants.
    vo::Vo2ZozObject* argument = vo::BoxResult<bool>(value);
    if (LevelAlive(main) && main->get_activeSelf())
        main->BroadcastMessage(vo::StringNew(kSceneryFlagMessage), argument,
                               DorodEngine::SendMessageOptions_DontRequireReceiver);
    for (uintptr_t i = 0; variants != nullptr && i < variants->maxLength; ++i)
    {
        DorodEngine::GameObject_o* variant = variants->At(i);
        if (LevelAlive(variant) && variant->get_activeSelf())
            variant->BroadcastMessage(vo::StringNew(kSceneryFlagMessage), argument,
                                      DorodEngine::SendMessageOptions_DontRequireReceiver);
    }
}

// The extras are independent of Select and ShowMain, which leave them as they are. The level
// controller turns this one on for a run's first arrival.
void ScenerySwitcher_o::SetExtraActive1(bool value)
{
    if (LevelAlive(extra1))
        extra1->SetActive(value);
}

void ScenerySwitcher_o::SetExtraActive2(bool value)
{
    if (LevelAlive(extra2))
        extra2->SetActive(value);
}

void ScenerySwitcher_o::SetExtraActive3(bool value)
{
    if (LevelAlive(extra3))
        extra3->SetActive(value);
}
} // namespace SpaceShooter
