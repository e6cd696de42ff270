/*
 * Moves a unit around a circular orbit, fires its weapons and tracks its hit points, protection
 * and revival. Awake builds the basic state and, where model prefabs are set, the ship's parts;
 * Start adds the model and the state machine. From then on Update hands a ship to its machine,
 * while a plain unit reads input, moves, records its angle and fires directly. The flags for
 * hiding, contact, shield, blink and invulnerability are shared state: setters change them and
 * Refresh passes them on to the child objects. Damage and contacts with other units arrive through
 * handlers that SetUpParts binds by method name.
 */
#include "Managed/Game/Units/GameUnit.h"

#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Input/IPlayerControl.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Units/FrameTime.h"
#include "Managed/Game/Units/ShipStates.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Entity/TriggerEvents.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
namespace
{
const float kUnitOrbitRadius = 2.7f;

TimedHistory<float>* UnitAngles(AngleHistory_o* history)
{
    return history;
}

// sign(0) = +1, as the bump and the push take it.
float UnitSign(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}

// Gap in degrees that PushApart opens between two touching units.
constexpr float kUnitPushWidth = 11.034741f;
constexpr float kUnitDeg2Rad = 0.0174532924f;
} // namespace

void GameUnit_o::Awake()
{
    orbit = TubeCoord_v{startAngle, kUnitOrbitRadius, 0.0f};
    angleHistory = vo::New<AngleHistory_o>(40, 2.0f);
    specialGauge = vo::New<PowerSlotList_o>(1);
    // The handler is found by name and parameter count, so a renamed OnSpecialChanged, or one with
    // other parameters, has to be matched here.
    specialGauge->frontActiveChanged = PowerSlotHandler_o::Combine(
        specialGauge->frontActiveChanged,
        PowerSlotHandler_o::New(this, vo::ClassGetMethod(GameUnit_o::vo_Class(), "OnSpecialChanged", 1)));
    UnitAngles(angleHistory)->Push(orbit.angle);
    if (DorodEngine::Object_o::op_Implicit(weaponObject))
        weapon = DorodEngine::GameObject_GetComponentOf<IWeapon_o>(weaponObject);
    // A ship reads the input router instead, so this control matters for plain units; ReadInput
    // returns early for them when it is null.
    if (playerInput)
        control = vo::New<AxisPairControl_o>(axisPrefix != nullptr ? axisPrefix : VO_LITERAL(""));
    PlaceOnOrbit();
    if (get_IsShip())
        SetUpParts();
}

// Creates the copy at this unit's position and hangs it on parent or, when that is null or
// destroyed, on the unit itself. A missing prefab gives null, which callers test before using the
// copy.
DorodEngine::GameObject_o* GameUnit_o::CloneChild(DorodEngine::GameObject_o* prefab, DorodEngine::Transform_o* parent,
                                                  bool rotated)
{
    using DorodEngine::Object_o;
    if (!Object_o::op_Implicit(prefab))
        return nullptr;
    DorodEngine::Transform_o* own = get_Transform();
    const DorodEngine::Quaternion_v rotation =
        rotated ? own->rotation() : DorodEngine::Quaternion_v{0.0f, 0.0f, 0.0f, 1.0f};
    auto* copy = static_cast<DorodEngine::GameObject_o*>(Object_o::Instantiate(prefab, own->position(), rotation));
    copy->get_transform()->SetParent(Object_o::op_Implicit(parent) ? parent : own);
    return copy;
}

namespace
{
// A loop plays while on; none, nothing.
void UnitSoundLoop(GameSound_o* sound, bool on)
{
    if (sound == nullptr)
        return;
    if (on)
        sound->Play();
    else
        sound->Stop();
}

// Looks for two parameters, which picks the overloads taking a game object and a collider, not the
// one-parameter methods of the same names.
TriggerHandler_o* UnitContactHandler(GameUnit_o* unit, const char* name)
{
    return TriggerHandler_o::New(unit, vo::ClassGetMethod(GameUnit_o::vo_Class(), name, 2));
}
} // namespace

void GameUnit_o::SetUpParts()
{
    using DorodEngine::GameObject_o;
    const int32_t count = weaponPrefabs != nullptr ? static_cast<int32_t>(weaponPrefabs->maxLength) : 0;
    // One slot per prefab keeps the index equal to the weapon level; a missing prefab or weapon
    // component leaves a null in its slot instead of shifting the others.
    weapons = vo::Array<vo::Vo2ZozObject*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        GameObject_o* copy = CloneChild(weaponPrefabs->Data()[i], nullptr, true);
        weapons->Data()[i] = copy != nullptr ? DorodEngine::GameObject_GetComponentOf<IWeapon_o>(copy) : nullptr;
    }
    if (GameObject_o* copy = CloneChild(specialWeaponPrefab, nullptr, true))
        specialWeapon = DorodEngine::GameObject_GetComponentOf<IWeapon_o>(copy);
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(registry))
    {
        // Each part is optional: a prefab that is not set yields null and its wiring is skipped,
        // which is why the other methods test these objects before use.
        if ((body = CloneChild(registry->bodyPrefab, nullptr, false)))
        {
            bodyRelay = CollisionRelay_o::Of(body);
            CollisionRelay_o::SetAmountAndAddHandler(
                body, 10, CollisionHandler_o::New(this, vo::ClassGetMethod(GameUnit_o::vo_Class(), "TakeDamage", 3)));
        }
        if ((contactObject = CloneChild(registry->contactPrefab, nullptr, true)))
        {
            TriggerEvents_o* relay = DorodEngine::GameObject_GetComponentOf<TriggerEvents_o>(contactObject);
            if (DorodEngine::Object_o::op_Implicit(relay))
                relay->AddListeners(UnitContactHandler(this, "OnContactEnter"),
                                    UnitContactHandler(this, "OnContactStay"),
                                    UnitContactHandler(this, "OnContactExit"));
        }
        if (GameObject_o* zone = CloneChild(registry->rescueZonePrefab, nullptr, true))
            rescueZone->Attach(zone);
        host = CloneChild(registry->hostPrefab, nullptr, true);
    }
    orbit = TubeCoord_v{startAngle, kUnitOrbitRadius, 0.0f};
    // A ship starts out hidden, so Refresh switches off its body and contact object until
    // SetHidden(false) or Respawn shows them.
    hidden = true;
    Refresh();
    Refresh();
}

void GameUnit_o::Start()
{
    if (Singleton<GameDirector_o>::get_Exists())
        inputRouter = Singleton<GameDirector_o>::get_Instance()->get_JoystickDetector();
    if (get_IsShip())
        SetUpModel();
}

// Having model prefabs is what makes a unit a ship. Awake, Start and ReadInput all branch on this,
// so filling or emptying the array later would mix the two set-ups.
bool GameUnit_o::get_IsShip()
{
    return modelPrefabs != nullptr && modelPrefabs->maxLength > 0;
}

namespace
{
// Player index 1 takes the second prefab and every other index the first. A null or too short
// array gives null, which CloneChild turns into no copy.
DorodEngine::GameObject_o* UnitPrefabOfSlot(vo::Array<DorodEngine::GameObject_o*>* pair, int32_t playerIndex)
{
    const intptr_t i = playerIndex == 1 ? 1 : 0;
    return pair != nullptr && static_cast<uintptr_t>(i) < pair->maxLength ? pair->Data()[i] : nullptr;
}
} // namespace

// Relies on SetUpParts having run in Awake, since the weapon level set near the end picks from the
// array built there.
void GameUnit_o::SetUpModel()
{
    using DorodEngine::Animator_o;
    using DorodEngine::GameObject_GetComponentInChildrenOf;
    using DorodEngine::GameObject_o;
    using DorodEngine::Object_o;
    if (modelPrefabs != nullptr && modelPrefabs->maxLength > 0)
    {
        // With 3 models, index 4 picks 1 and index -1 picks ((-1 % 3) + 3) % 3 = 2.
        const int32_t n = static_cast<int32_t>(modelPrefabs->maxLength);
        // The remainder taken non-negative, so that any index picks a model.
        const int32_t pick = ((playerIndex % n) + n) % n;
        if (GameObject_o* model = CloneChild(modelPrefabs->Data()[pick], nullptr, false))
        {
            DorodEngine::Transform_o* t = model->get_transform();
            // CloneChild made the copy with no world rotation, so under a turned unit its local
            // pose would be off; zeroing it lines the model up with the unit.
            t->set_localPosition(DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f});
            t->set_localRotation(DorodEngine::Quaternion_v{0.0f, 0.0f, 0.0f, 1.0f});
            shipModel = DorodEngine::GameObject_GetComponentOf<UnitVisual_o>(model);
        }
    }
    // Without a model this stays null, and CloneChild then hangs the overlays on the unit itself.
    DorodEngine::Transform_o* modelTransform = Object_o::op_Implicit(shipModel) ? shipModel->get_transform() : nullptr;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (Object_o::op_Implicit(registry))
    {
        if ((overlayA = CloneChild(UnitPrefabOfSlot(registry->overlayAPrefabs, playerIndex), modelTransform, false)))
            overlayAAnimator = GameObject_GetComponentInChildrenOf<Animator_o>(overlayA, true);
        if ((overlayB = CloneChild(UnitPrefabOfSlot(registry->overlayBPrefabs, playerIndex), modelTransform, false)))
        {
            overlayBAnimator = GameObject_GetComponentInChildrenOf<Animator_o>(overlayB, true);
            overlayBSprite = GameObject_GetComponentInChildrenOf<DorodEngine::SpriteRenderer_o>(overlayB, true);
        }
        if (registry->shieldSoundPath != nullptr && registry->shieldSoundPath->length > 0 &&
            Singleton<GameAudio_o>::get_Exists())
            shieldSound = Singleton<GameAudio_o>::get_Instance()->CreateSound(registry->shieldSoundPath);
    }
    if (engineSoundPath != nullptr && engineSoundPath->length > 0 && Singleton<GameAudio_o>::get_Exists())
        engineSound = Singleton<GameAudio_o>::get_Instance()->CreateSound(engineSoundPath);
    if (Object_o::op_Implicit(registry))
    {
        // Kept inactive until OnSpecialChanged switches it on.
        if ((pickupEffect = CloneChild(UnitPrefabOfSlot(registry->effectPrefabs, playerIndex), modelTransform, false)))
            pickupEffect->SetActive(false);
    }
    ResetPosition();
    // The display update inside needs the overlay animator and sprite found above, so filling the
    // hit points has to come after them.
    AddHitPoints(maxHitPoints);
    SetWeaponLevel(weaponLevel);
    // Comes last because a non-null machine diverts Update from the plain path, and its states
    // work on the ship prepared above.
    BuildStateMachine();
}

void GameUnit_o::SetEngineSound(bool on)
{
    // Callers may pass the same value repeatedly; returning here keeps a running loop from being
    // started again.
    if (on == engineSoundOn)
        return;
    engineSoundOn = on;
    UnitSoundLoop(engineSound, on);
}

void GameUnit_o::OnDestroy()
{
    if (!Singleton<GameAudio_o>::get_Exists())
        return;
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    if (audio == nullptr)
        return;
    if (shieldSound != nullptr)
        audio->ReleaseSound(shieldSound);
    if (engineSound != nullptr)
        audio->ReleaseSound(engineSound);
    // Clearing both pointers keeps a second call from releasing the same sounds twice.
    shieldSound = nullptr;
    engineSound = nullptr;
}

void GameUnit_o::NotifyDeathListener()
{
    if (DorodEngine::Object_o::op_Implicit(deathListener))
        deathListener->SendMessage(vo_GetStatics()->deathMessage, get_gameObject(), 1);
}

// Brings body, contact object and options in line with the flags. It derives everything from
// current state, so it can be called after each flag change and again each frame from
// RunStateMachine.
void GameUnit_o::Refresh()
{
    using DorodEngine::Object_o;
    const bool guarded = get_IsProtected();
    if (Object_o::op_Implicit(body))
    {
        body->SetActive(!hidden);
        const int32_t layer = guarded ? get_ProtectedLayer() : get_NormalLayer();
        // A layer the project does not name leaves the body where it is.
        if (layer >= 0)
            body->set_layer(layer);
    }
    if (Object_o::op_Implicit(contactObject))
        contactObject->SetActive(!hidden && collidable);
    if (options != nullptr)
        options->SetAllBlinking(hidden || guarded);
    // Runs on every Refresh while the ship is hidden or protected, not just when that state
    // begins.
    if ((hidden || guarded) && Object_o::op_Implicit(bodyRelay))
        bodyRelay->NextLife();
}

int32_t GameUnit_o::get_NormalLayer()
{
    // -1 marks a layer not looked up yet. If the lookup itself gives -1, it stays unresolved and
    // the next call asks again.
    if (normalLayer == -1)
        normalLayer = DorodEngine::LayerMask_v::NameToLayer(vo_GetStatics()->normalLayerName);
    return normalLayer;
}

int32_t GameUnit_o::get_ProtectedLayer()
{
    if (protectedLayer == -1)
        protectedLayer = DorodEngine::LayerMask_v::NameToLayer(vo_GetStatics()->protectedLayerName);
    return protectedLayer;
}

DorodEngine::Animator_o* GameUnit_o::get_HostAnimator()
{
    // Looked up on first use and again if the cached animator was destroyed. The result is a plain
    // null when there is none, so callers can test the pointer directly.
    if (!DorodEngine::Object_o::op_Implicit(hostAnimator) && DorodEngine::Object_o::op_Implicit(host))
        hostAnimator = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Animator_o>(host, true);
    return DorodEngine::Object_o::op_Implicit(hostAnimator) ? hostAnimator : nullptr;
}

// False while the ship is hidden or protected, because Refresh then deactivates the body or moves
// it to the protected layer, provided that layer resolves to a different one.
bool GameUnit_o::get_IsActiveOnLayer()
{
    return DorodEngine::Object_o::op_Implicit(body) && body->get_layer() == get_NormalLayer() && body->get_activeSelf();
}

void GameUnit_o::Flash(float seconds)
{
    if (DorodEngine::Object_o::op_Implicit(shipModel))
        shipModel->ShowOverlayFor(seconds);
    if (options != nullptr)
        options->ShowAllOverlays(seconds);
}

void GameUnit_o::SetModelFlag(bool on)
{
    if (DorodEngine::Object_o::op_Implicit(shipModel))
        shipModel->SetAnimatorBool(on);
}

void GameUnit_o::SetModelSteer(float v)
{
    if (DorodEngine::Object_o::op_Implicit(shipModel))
        shipModel->SetTilt(v);
}

void GameUnit_o::UpdateHitPointDisplay()
{
    using DorodEngine::Object_o;
    if (Object_o::op_Implicit(overlayBAnimator))
        overlayBAnimator->SetBool(vo_GetStatics()->onFlag, hitPoints > 1);
    // Leaves the opacity alone at one hit point, and keeps the division below from having a zero
    // divisor when the maximum is 1.
    if (hitPoints < 2 || maxHitPoints < 2)
        return;
    // With a maximum of 3, two hit points give f = 1/2 and opacity 0.5; three give f = 1, which
    // skips the Lerp and shows the overlay fully opaque.
    const float f = static_cast<float>(hitPoints - 1) / static_cast<float>(maxHitPoints - 1);
    const float opacity = f > 0.0f && f < 1.0f ? DorodEngine::Mathf_v::Lerp(0.2f, 0.8f, f) : f;
    if (!Object_o::op_Implicit(overlayBSprite))
        return;
    DorodEngine::Color_v colour = overlayBSprite->get_color();
    // Besides saving work, this makes the trigger below fire on reaching full opacity and not on
    // each later update at full hit points.
    if (colour.a == opacity)
        return;
    colour.a = opacity;
    overlayBSprite->set_color(colour);
    if (opacity == 1.0f && Object_o::op_Implicit(overlayBAnimator))
        overlayBAnimator->SetTrigger(vo_GetStatics()->fullTrigger);
}

void GameUnit_o::SetOwner(vo::Vo2ZozObject*)
{
}

vo::Vo2ZozObject* GameUnit_o::GetOwner()
{
    return this;
}

int32_t GameUnit_o::GetState()
{
    return 2;
}

DorodEngine::GameObject_o* GameUnit_o::GetGameObject()
{
    return get_gameObject();
}

void GameUnit_o::ReadDeviceInput()
{
    if (!DorodEngine::Object_o::op_Implicit(inputRouter))
        return;
    vo::Vo2ZozObject* device = inputRouter->Get(deviceIndex);
    const bool steering = device != nullptr && PlayerControl::IsActive(device);
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    // Auto play takes over whenever the device is not steering, holding fire with full positive
    // steering.
    if (!steering && DorodEngine::Object_o::op_Implicit(registry) && registry->autoPlay)
    {
        SetInput(true, 1.0f);
        return;
    }
    if (device == nullptr)
        return;
    const bool pressed = PlayerControl::IsPressed(device);
    // Without steering, just a change of the button counts; otherwise the last steering value
    // stays in force.
    if (!steering && pressed == firing)
        return;
    SetInput(pressed, PlayerControl::Value(device));
}

// Builds up boost from shaking the axis while pressed. A swing from -1 to 1 adds 0.8 x 2 = 1.6,
// and the drain of 4 per second uses that up in 0.4 s, so the player has to keep moving to hold
// it.
void GameUnit_o::ReadRecoveryInput()
{
    if (!DorodEngine::Object_o::op_Implicit(inputRouter))
        return;
    vo::Vo2ZozObject* device = inputRouter->Get(deviceIndex);
    if (device != nullptr)
    {
        const bool pressed = PlayerControl::IsPressed(device);
        const float axis = PlayerControl::Value(device);
        if (PlayerControl::IsActive(device))
        {
            if (pressed)
            {
                SetModelSteer(axis);
                boost += 0.8f * std::fabs(axis - lastAxis);
            }
            else
            {
                boost = 0.0f;
                SetModelSteer(0.0f);
            }
            // Updated even when released, so that the next press measures its movement from the
            // latest axis position instead of an old one.
            lastAxis = axis;
        }
        SetModelSteer(pressed ? axis : 0.0f);
    }
    // The drain runs with or without a device, and the clamp keeps boost between 0 and 4 however
    // fast the axis moves.
    boost = DorodEngine::Mathf_v::Clamp(boost - 4.0f * FrameTime_o::get_SmoothDeltaTime(), 0.0f, 4.0f);
}

void GameUnit_o::ReadInput()
{
    if (get_IsShip())
    {
        ReadDeviceInput();
        return;
    }
    if (control == nullptr)
        return;
    InputControl_UpdateVirtual(control);
    // The key reports edges, so the held state is carried over in firing. If both edges fall in
    // one frame, the release wins.
    bool pressed = firing;
    if (DorodEngine::Input_o::GetKeyDownInt(fireKey))
        pressed = true;
    if (DorodEngine::Input_o::GetKeyUpInt(fireKey))
        pressed = false;
    SetInput(pressed, control->value.x);
}

void GameUnit_o::Update()
{
    // At time scale 0 neither path runs, so no repeated angles enter the history while the game is
    // paused.
    if (DorodEngine::Time_o::get_timeScale() == 0.0f)
        return;
    // A ship with its states runs them; the plain unit moves and fires.
    if (machine != nullptr)
    {
        RunStateMachine();
        return;
    }
    if (playerInput)
        ReadInput();
    UpdateOrbit();
    // Pushed after the move, so the newest history entry matches the current angle, as TurnRate
    // expects.
    UnitAngles(angleHistory)->Push(orbit.angle);
    UpdateFiring();
}

void GameUnit_o::UpdateFiring()
{
    // An active special fires without the button and replaces the normal weapon for that frame.
    if (specialGauge != nullptr && specialGauge->get_IsFrontActive() && specialWeapon != nullptr && hitPoints > 0)
    {
        FireWeapon(specialWeapon, get_gameObject());
        return;
    }
    if (!firing)
        return;
    // The weapon chosen by level goes first; the one from weaponObject serves units that have no
    // levelled weapon.
    if (currentWeapon != nullptr)
        FireWeapon(currentWeapon, get_gameObject());
    else if (hitPoints > 0 && weapon != nullptr &&
             DorodEngine::Object_o::op_Implicit(static_cast<DorodEngine::Object_o*>(weapon)))
        FireWeapon(weapon, get_gameObject());
}

void GameUnit_o::SetWeaponLevel(int32_t n)
{
    const int32_t count = weapons != nullptr ? static_cast<int32_t>(weapons->maxLength) : 0;
    // No weapons at all is level -1 too: min(n, count - 1) would index -1.
    if (n < 0 || count == 0)
    {
        weaponLevel = -1;
        currentWeapon = nullptr;
        return;
    }
    // Levels past the top are capped: with 3 weapons, asking for 7 gives 2.
    weaponLevel = std::min(n, count - 1);
    vo::Vo2ZozObject* next = weapons->Data()[weaponLevel];
    if (currentWeapon != nullptr && next != nullptr)
    {
        // Carries a value from the old weapon to the new one. The calls address IWeapon's methods
        // by slot number, so reordering that interface would silently change what is called here.
        const float value = vo::CallInterface<float()>(currentWeapon, IWeapon_o::vo_Class(), 0);
        vo::CallInterface<void(float)>(next, IWeapon_o::vo_Class(), 1, value);
    }
    currentWeapon = next;
}

void GameUnit_o::RaiseWeaponLevel(int32_t delta)
{
    // Added in 64 bits so that a huge delta cannot overflow. From level -1, a delta of 1 gives
    // level 0.
    SetWeaponLevel(static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(weaponLevel) + delta, INT32_MIN,
                                                            INT32_MAX)));
}

void GameUnit_o::SetWeaponLevelBelow(int32_t n)
{
    // Subtracting 1 from INT32_MIN would overflow, so that value goes straight to -1, which also
    // means no weapon.
    SetWeaponLevel(n == INT32_MIN ? -1 : n - 1);
}

bool GameUnit_o::get_IsTopWeaponLevel()
{
    const int32_t count = weapons != nullptr ? static_cast<int32_t>(weapons->maxLength) : 0;
    // With no weapons the level is -1 and so is count - 1, so the answer is true.
    return weaponLevel >= count - 1;
}

DorodEngine::Transform_o* GameUnit_o::get_Transform()
{
    if (DorodEngine::Object_o::op_Equality(cachedTransform, nullptr))
        cachedTransform = get_transform();
    return cachedTransform;
}

bool GameUnit_o::get_IsAlive()
{
    return hitPoints > 0 && get_gameObject()->get_activeInHierarchy();
}

bool GameUnit_o::get_IsOnOrbit()
{
    // The distance is taken in three dimensions from the world origin; 2.727 is one percent more
    // than the orbit radius.
    return DorodEngine::Vector3_v::Distance(get_Transform()->position(), DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f}) <=
           2.727f;
}

void GameUnit_o::SetInput(bool pressed, float axis)
{
    firing = pressed;
    // A device's axis is in [-1, 1]; anything past it counts as full.
    const float clamped = DorodEngine::Mathf_v::Clamp(axis, -1.0f, 1.0f);
    // The power softens small deflections: 0.5 becomes about 0.435 while 0 and 1 stay put. The
    // sign is taken apart first because a negative base with a fractional exponent gives NaN.
    steerInput = UnitSign(clamped) * std::pow(std::fabs(clamped), 1.2f);
    SetModelSteer(pressed ? axis : 0.0f);
}

void GameUnit_o::SetWarpFlag(bool flag)
{
    warpFlag = flag;
}

void GameUnit_o::PlaceOnOrbit()
{
    orbit.ApplyTo(get_Transform(), true);
}

// Assumes the unit keeps the angular speed that UpdateOrbit last set.
float GameUnit_o::AngleAt(float t)
{
    return GameUtil_o::NormalizeAngle(orbit.angle + angularSpeed * t);
}

DorodEngine::Vector3_v GameUnit_o::DirectionAt(float t)
{
    return GameUtil_o::ConvertVector3(AngleAt(t), orbit.radius, orbit.depth);
}

float GameUnit_o::TurnRate(float seconds)
{
    TimedHistory<float>* history = UnitAngles(vo::NullCheck(angleHistory));
    // A turn in degrees over the given span, not divided by it. It takes the shorter way round, so
    // 350 to 10 reads as +20 and a real turn of 200 as -160.
    return DorodEngine::Mathf_v::DeltaAngle(history->GetSecondsAgo(seconds), history->Latest());
}

void GameUnit_o::StartTimedBonus()
{
    // A bonus already running is not extended; a new one can start after its 3 seconds have
    // passed.
    if (hitPoints <= 0 || get_TimedBonusActive())
        return;
    timedBonusEnd = DorodEngine::Time_o::get_time() + 3.0f;
}

bool GameUnit_o::get_TimedBonusActive()
{
    return DorodEngine::Time_o::get_time() < timedBonusEnd;
}

GameUnit_o* GameUnit_o::GetPartner()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (registry == nullptr || registry->get_Count() < 2)
        return nullptr;
    // Maps index 0 to 1 and 1 to 0, hence the check for two units above.
    return registry->GetAt((playerIndex + 1) % 2);
}

void GameUnit_o::UpdateOrbit()
{
    using DorodEngine::Mathf_v;
    const float dt = FrameTime_o::get_SmoothDeltaTime();
    // The sum is clamped, so a bump adds no speed beyond the maximum but can beat the player:
    // steering -1 with a bump of 1.5 still moves the unit at +0.5.
    angularSpeed = maxAngularSpeed * Mathf_v::Clamp(steerInput + bumpSteer, -1.0f, 1.0f);
    // Drained after use, so a new bump acts at full strength for one frame; one of 1.5 is gone
    // after 0.375 s.
    bumpSteer = Mathf_v::MoveTowards(bumpSteer, 0.0f, 4.0f * dt);
    orbit.angle = GameUtil_o::NormalizeAngle(orbit.angle + angularSpeed * dt);
    PlaceOnOrbit();
}

void GameUnit_o::SetBumpSteer(float v)
{
    bumpSteer = DorodEngine::Mathf_v::Clamp(v, -2.0f, 2.0f);
}

void GameUnit_o::SetBump(float duration, float offset)
{
    // A bump of no duration is no bump (rather than a division by 0).
    bumpOffset = duration > 0.0f ? offset : 0.0f;
    // Offset lost per second, so that the bump ends after the given duration.
    bumpDecay = duration > 0.0f ? offset / duration : 0.0f;
}

void GameUnit_o::UpdateBump()
{
    if (!(bumpOffset > 0.0f))
        return;
    // Stopping at exactly 0 lets this last pass put the radius back to its resting value before
    // the check above ends the updates.
    bumpOffset = std::max(bumpOffset - bumpDecay * FrameTime_o::get_SmoothDeltaTime(), 0.0f);
    orbit.radius = kUnitOrbitRadius + bumpOffset;
    PlaceOnOrbit();
}

void GameUnit_o::UpdateBob()
{
    bobPhase += 5.0f * FrameTime_o::get_SmoothDeltaTime();
    if (!DorodEngine::Object_o::op_Implicit(modelObject))
        return;
    // The fraction of the phase spans half a sine wave, so s runs from 0 up to 1 and back. The
    // model dips by at most 0.02 and does so five times a second.
    const float s = std::sin((bobPhase - std::floor(bobPhase)) * 180.0f * kUnitDeg2Rad);
    DorodEngine::Transform_o* model = modelObject->get_transform();
    DorodEngine::Vector3_v local = model->get_localPosition();
    local.y = -0.02f * s;
    model->set_localPosition(local);
}

float GameUnit_o::TrendAngleAt(float t)
{
    const float travel = angleHistory != nullptr ? std::fabs(angleHistory->TravelOver(1.0f)) : 0.0f;
    return GameUtil_o::NormalizeAngle(travel * t + orbit.angle);
}

DorodEngine::Vector3_v GameUnit_o::TrendPositionAt(float t)
{
    const float radians = TrendAngleAt(t) * kUnitDeg2Rad;
    // Uses the resting radius and zero depth, so a bump in progress does not shift the prediction,
    // whereas DirectionAt takes the current radius and depth.
    return DorodEngine::Vector3_v{kUnitOrbitRadius * std::cos(radians), kUnitOrbitRadius * std::sin(radians), 0.0f};
}

GameUnit_o* GameUnit_o::UnitOfCollider(DorodEngine::Collider2D_o* collider)
{
    if (!DorodEngine::Object_o::op_Implicit(collider))
        return nullptr;
    // Searches upwards because the colliders sit on cloned children, not necessarily on the unit's
    // own object.
    return DorodEngine::Component_GetComponentInParentOf<GameUnit_o>(collider);
}

void GameUnit_o::OnContactEnter(DorodEngine::Collider2D_o* other)
{
    ContactEnterUnit(UnitOfCollider(other));
}

void GameUnit_o::ContactEnterUnit(GameUnit_o* unit)
{
    if (unit == nullptr || unit == this || !collidable || !unit->collidable)
        return;
    BumpFromUnit(unit);
}

void GameUnit_o::BumpFrom(DorodEngine::Collider2D_o* other)
{
    BumpFromUnit(UnitOfCollider(other));
}

void GameUnit_o::BumpFromUnit(GameUnit_o* unit)
{
    // A unit that cannot turn has no relative speed to bump by.
    if (unit == nullptr || maxAngularSpeed == 0.0f)
        return;
    float d = (unit->angularSpeed - angularSpeed) / maxAngularSpeed;
    // Weak bumps are lifted to between 1.3 and 1.5, enough to overcome full steering of 1. Equal
    // speeds give d = 0 and so +1.3; hitting a standing unit at full speed gives -1 and so about
    // -1.43.
    if (std::fabs(d) < 1.5f)
        d = UnitSign(d) * DorodEngine::Mathf_v::Lerp(1.3f, 1.5f, std::fabs(d) / 1.5f);
    SetBumpSteer(d);
}

void GameUnit_o::OnContactStay(DorodEngine::Collider2D_o* other)
{
    PushApart(UnitOfCollider(other));
}

void GameUnit_o::OnContactEnter(DorodEngine::GameObject_o*, DorodEngine::Collider2D_o* other)
{
    OnContactEnter(other);
}

void GameUnit_o::OnContactStay(DorodEngine::GameObject_o*, DorodEngine::Collider2D_o* other)
{
    OnContactStay(other);
}

// Bound by name in SetUpParts, so it has to exist. Nothing needs undoing here, as the bump
// steering drains by itself in UpdateOrbit.
void GameUnit_o::OnContactExit(DorodEngine::GameObject_o*, DorodEngine::Collider2D_o*)
{
}

void GameUnit_o::PushApart(GameUnit_o* unit)
{
    if (unit == nullptr || unit == this || !collidable || !unit->collidable)
        return;
    // Positive when the other unit lies ahead, in which case this one moves back and the other
    // forward.
    const float d = DorodEngine::Mathf_v::DeltaAngle(orbit.angle, unit->orbit.angle);
    // Each unit takes half of the missing gap: 5 degrees apart, both move about 3.02 and end up
    // 11.03 apart. Units at the same angle still separate because the sign of 0 counts as +1, and
    // the lower limit keeps a tiny push at larger gaps.
    const float push =
        DorodEngine::Mathf_v::Clamp(kUnitPushWidth - std::fabs(d), 0.01f, kUnitPushWidth) * UnitSign(d) * 0.5f;
    orbit.angle -= push;
    unit->orbit.angle += push;
    PlaceOnOrbit();
    unit->PlaceOnOrbit();
}

bool GameUnit_o::get_HasHitPoints()
{
    return hitPoints > 0;
}

bool GameUnit_o::get_IsDead()
{
    return hitPoints <= 0;
}

bool GameUnit_o::get_IsProtected()
{
    return invulnerable || shielded || blinking;
}

void GameUnit_o::SetOneHitMode(bool on)
{
    maxHitPoints = on ? 1 : 3;
    regenDelay = on ? -1 : 10;
    // Needs the new maximum in place: the clamp then cuts 3 points down to 1, or fills up to 3.
    // Clearing the due time below drops a refill that was pending.
    AddHitPoints(maxHitPoints);
    regenDueTime = 0.0f;
}

void GameUnit_o::AddHitPoints(int32_t n)
{
    const int64_t sum = static_cast<int64_t>(hitPoints) + n;
    // The sum is 64-bit so it cannot wrap, and a negative maximum is treated as 0 because
    // std::clamp needs its lower bound not to exceed the upper.
    hitPoints = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::max(maxHitPoints, 0)));
    UpdateHitPointDisplay();
}

void GameUnit_o::RestoreHitPoints()
{
    AddHitPoints(maxHitPoints);
}

vo::Vo2ZozString* GameUnit_o::KillerNameOf(DorodEngine::GameObject_o* attacker)
{
    // Each link may be missing: the default name then.
    if (DorodEngine::Object_o::op_Implicit(attacker))
    {
        vo::Vo2ZozObject* link = DorodEngine::GameObject_GetComponentOf<IEntityLink_o>(attacker);
        vo::Vo2ZozObject* owner = link != nullptr ? IEntityLink_GetOwner(link) : nullptr;
        DorodEngine::GameObject_o* killer = owner != nullptr ? IEntityLink_GetGameObject(owner) : nullptr;
        if (DorodEngine::Object_o::op_Implicit(killer))
            return killer->get_name();
    }
    return VO_LITERAL("Unknown");
}

// Takes off hit points and starts the reaction to a hit. A lethal hit just records the killer
// here; Die is a separate call and reports that name later.
void GameUnit_o::TakeDamage(DorodEngine::GameObject_o* own, DorodEngine::GameObject_o* attacker, int32_t amount)
{
    if (get_IsProtected() || hitPoints < 1)
        return;
    AddHitPoints(-amount);
    if (hitPoints < 1)
    {
        killerName = KillerNameOf(attacker);
        GameLog_o::Log(vo::Concat("GameUnit: killed by ", killerName));
    }
    else
    {
        if (UnitRegistry_o* registry = UnitRegistry_o::get_Current())
            UnitRegistry_o::PlayUnitSound(registry->hitSoundPath);
        if (Singleton<GameDirector_o>::get_Exists())
        {
            CameraShake_o* shake = Singleton<GameDirector_o>::get_Instance()->get_CameraShake();
            if (shake != nullptr)
                shake->Shake(0.1f);
        }
        // The offset drains in 0.81 / 1.62 = 0.5 s, shorter than the 0.6 s blink, during which
        // further hits are ignored.
        bumpOffset = 0.81f;
        bumpDecay = 1.62f;
        SetBlink(0.6f);
    }
    RestartRegeneration();
}

void GameUnit_o::RestartRegeneration()
{
    // Each accepted hit moves the refill back by the full delay. A negative delay switches
    // regeneration off.
    if (regenDelay >= 0)
        regenDueTime = DorodEngine::Time_o::get_time() + static_cast<float>(regenDelay);
}

void GameUnit_o::UpdateRegeneration()
{
    // A due time of 0 means nothing is pending, so it is cleared before the refill, which restores
    // all points at once.
    if (regenDelay < 0 || regenDueTime <= 0.0f)
        return;
    if (DorodEngine::Time_o::get_time() >= regenDueTime)
    {
        regenDueTime = 0.0f;
        if (UnitRegistry_o* registry = UnitRegistry_o::get_Current())
            UnitRegistry_o::PlayUnitSound(registry->regenSoundPath);
        AddHitPoints(maxHitPoints);
    }
}

// Sets the time outright, so a shorter shield replaces a longer one. A negative time keeps the
// shield on without a countdown, since UpdateTimers counts down positive times alone.
void GameUnit_o::SetShield(float seconds)
{
    const bool on = seconds != 0.0f;
    // Sound and animation react to a change between zero and non-zero time, so renewing a running
    // shield does not restart them.
    if (on != (shieldTime != 0.0f))
    {
        UnitSoundLoop(shieldSound, on);
        if (DorodEngine::Object_o::op_Implicit(overlayAAnimator))
            overlayAAnimator->SetBool(vo_GetStatics()->onFlag, on);
    }
    shieldTime = seconds;
    shielded = on;
    Refresh();
}

void GameUnit_o::SetBlink(float seconds)
{
    const bool on = seconds != 0.0f;
    if (on != (blinkTime != 0.0f))
    {
        if (DorodEngine::Animator_o* animator = get_HostAnimator())
            animator->SetBool(vo_GetStatics()->blinkFlag, on);
    }
    blinkTime = seconds;
    blinking = on;
    Refresh();
}

void GameUnit_o::SetInvulnerable(bool on)
{
    invulnerable = on;
    Refresh();
}

// Takes the ending through SetShield and SetBlink, so that the protection flags are cleared and
// Refresh restores the body's layer.
void GameUnit_o::UpdateTimers()
{
    if (specialGauge != nullptr)
        specialGauge->UpdateAll();
    const float dt = FrameTime_o::get_SmoothDeltaTime();
    if (shieldTime > 0.0f)
    {
        shieldTime -= dt;
        if (shieldTime <= 0.0f)
            SetShield(0.0f);
    }
    if (blinkTime > 0.0f)
    {
        blinkTime -= dt;
        if (blinkTime <= 0.0f)
            SetBlink(0.0f);
    }
}

void GameUnit_o::BuildStateMachine()
{
    machine = vo::New<UnitStateMachine_o>();
    const ShipStateIds_o::vo_Statics* st = ShipStateIds_o::vo_GetStatics();
    const ShipEventIds_o::vo_Statics* ev = ShipEventIds_o::vo_GetStatics();
    // The table below decides where each event may lead. Dead goes back through Enter alone, while
    // Downed can also return straight to Play.
    UnitState_o* wait = vo::New<ShipWaitState_o>(this);
    wait->AddTransition(ev->s_ToEnter, st->s_Enter);
    wait->AddTransition(ev->s_ToSuspended, st->s_Suspended);
    UnitState_o* suspendedState = vo::New<ShipSuspendedState_o>(this);
    suspendedState->AddTransition(ev->s_ToPlay, st->s_Play);
    UnitState_o* enter = vo::New<ShipEnterState_o>(this);
    enter->AddTransition(ev->s_ToPlay, st->s_Play);
    UnitState_o* play = vo::New<ShipPlayState_o>(this);
    play->AddTransition(ev->s_ToPlay, st->s_Play);
    play->AddTransition(ev->s_ToDowned, st->s_Downed);
    play->AddTransition(ev->s_ToDead, st->s_Dead);
    play->AddTransition(ev->s_ToSuspended, st->s_Suspended);
    UnitState_o* downed = vo::New<ShipDownedState_o>(this);
    downed->AddTransition(ev->s_ToEnter, st->s_Enter);
    downed->AddTransition(ev->s_ToPlay, st->s_Play);
    downed->AddTransition(ev->s_ToDead, st->s_Dead);
    downed->AddTransition(ev->s_ToSuspended, st->s_Suspended);
    UnitState_o* dead = vo::New<ShipDeadState_o>(this);
    dead->AddTransition(ev->s_ToEnter, st->s_Enter);
    for (UnitState_o* state : {wait, suspendedState, enter, play, downed, dead})
        machine->AddState(state);
    // The states are added first so that the starting one is known to the machine.
    machine->ChangeState(st->s_Wait);
}

void GameUnit_o::RunStateMachine()
{
    if (machine == nullptr || DorodEngine::Time_o::get_timeScale() == 0.0f)
        return;
    // The states move the ship and change its flags, so the angle is recorded and Refresh called
    // after them.
    machine->Update();
    UnitAngles(angleHistory)->Push(orbit.angle);
    Refresh();
}

void GameUnit_o::PerformTransition(int32_t eventId)
{
    // Before Start has built the machine, events are dropped.
    if (machine != nullptr)
        machine->PerformTransition(eventId);
}

void GameUnit_o::SetHidden(bool on)
{
    hidden = on;
    Refresh();
}

void GameUnit_o::SetCollidable(bool on)
{
    collidable = on;
    Refresh();
}

void GameUnit_o::SetFiring(bool on)
{
    firing = on;
}

void GameUnit_o::ResetBoost()
{
    boost = 0.0f;
    lastAxis = 0.0f;
}

void GameUnit_o::DropPowerUps()
{
    // The dropped flag keeps a second call from spawning again while it is set.
    if (weaponLevel <= 0 || dropped)
        return;
    dropped = true;
    // Halfway to the centre, from the scene references' pickup.
    RootPrefabs_o* refs =
        Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance()->get_SceneRefs() : nullptr;
    if (DorodEngine::Object_o::op_Implicit(refs))
    {
        const DorodEngine::Vector3_v at = get_Transform()->get_position();
        // Spawns one fewer than the level but at least one: level 3 gives 2, levels 2 and 1 give
        // 1.
        GameEntity_o::SpawnPrefabs(refs->pickupPrefab, std::max(weaponLevel - 1, 1),
                                   DorodEngine::Vector3_v{at.x * 0.5f, at.y * 0.5f, at.z * 0.5f});
    }
    SetWeaponLevel(0);
}

void GameUnit_o::Die()
{
    // Options and listener are dealt with before the ship is moved away, while it is still where
    // it died.
    if (options != nullptr)
        options->ReleaseAll();
    NotifyDeathListener();
    firing = false;
    steerInput = 0.0f;
    SetEngineSound(false);
    // Parks the ship far off in depth but keeps its radius; ResetPosition or ReviveByPartner
    // brings it back.
    orbit = TubeCoord_v{startAngle, orbit.radius, -1000.0f};
    PlaceOnOrbit();
    hidden = true;
    Refresh();
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    const bool withRegistry = DorodEngine::Object_o::op_Implicit(registry);
    if (Singleton<GameDirector_o>::get_Exists())
    {
        GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
        vo::Vo2ZozObject* social = director->get_SocialService();
        LevelController_o* level = director->get_LevelController();
        if (social != nullptr)
            ISocialService_LogUnitEvent(social, withRegistry ? registry->get_Count() : 1,
                                        DorodEngine::Object_o::op_Implicit(level) ? level->stage : 0, 0, 0,
                                        killerName);
    }
    if (withRegistry)
        registry->OnUnitDied();
}

// Moves the ship away without setting the hidden flag, so its child objects stay as they are.
void GameUnit_o::Hide()
{
    orbit.angle = startAngle;
    orbit.depth = -1000.0f;
    PlaceOnOrbit();
}

void GameUnit_o::ResetPosition()
{
    orbit = TubeCoord_v{startAngle, kUnitOrbitRadius, 0.0f};
    PlaceOnOrbit();
    SetModelSteer(0.0f);
}

// Does not move the ship, so callers place it first. The 3 s shield covers its return.
void GameUnit_o::Respawn()
{
    RestoreHitPoints();
    hidden = false;
    Refresh();
    SetShield(3.0f);
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(registry))
        registry->ResumeTime();
}

void GameUnit_o::ReviveWithLife()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(registry))
        registry->LoseLife();
    ResetPosition();
    Respawn();
}

// Keeps the angle the ship has and takes no life, unlike ReviveWithLife; the partner is shielded
// as well.
void GameUnit_o::ReviveByPartner()
{
    orbit.radius = kUnitOrbitRadius;
    orbit.depth = 0.0f;
    PlaceOnOrbit();
    Respawn();
    GameUnit_o* partner = GetPartner();
    if (partner != nullptr)
        partner->SetShield(3.0f);
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(registry))
        registry->RaiseRescueTier(3);
    if (DorodEngine::Object_o::op_Implicit(registry))
        UnitRegistry_o::PlayUnitSound(registry->rescueSoundPath);
    ReporterIds* ids = AchievementReporter_o::vo_GetStatics()->ids;
    if (Singleton<AchievementReporter_o>::get_Exists() && ids != nullptr && ids->maxLength > 12)
        Singleton<AchievementReporter_o>::get_Instance()->ReportProgress(ids->Data()[12], 100.0);
}

void GameUnit_o::AddSpecialCharge(int32_t n)
{
    vo::NullCheck(specialGauge)->Add(n);
}

void GameUnit_o::GrantSpecial()
{
    if (hitPoints > 0)
        vo::NullCheck(specialGauge)->Activate();
}

void GameUnit_o::TriggerSpecial()
{
    if (hitPoints > 0)
        vo::NullCheck(specialGauge)->TryTrigger();
}

void GameUnit_o::OnSpecialChanged(PowerSlot_o* gauge)
{
    if (gauge == nullptr)
        return;
    // Follows the gauge both on and off; everything after the next check is for activation.
    if (DorodEngine::Object_o::op_Implicit(shipModel))
        shipModel->SetColourCycle(gauge->get_Active());
    if (!gauge->get_Active())
        return;
    // Protection lasts one second longer than the gauge's time.
    SetShield(gauge->get_Time() + 1.0f);
    if (UnitRegistry_o* registry = UnitRegistry_o::get_Current())
        UnitRegistry_o::PlayUnitSound(registry->powerUpSoundPath);
    if (DorodEngine::Object_o::op_Implicit(pickupEffect))
    {
        // Switching it off first restarts the effect if it is still active from an earlier
        // special.
        pickupEffect->SetActive(false);
        pickupEffect->SetActive(true);
    }
}
} // namespace SpaceShooter
