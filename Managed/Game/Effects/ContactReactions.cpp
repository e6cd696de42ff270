/*
 * Lets objects react to contacts with a sound, a blink or a loss of hit points. Each component
 * hooks its OnHit to its own object's relay on wake; the handlers only start or record something,
 * and the blink and the switch-off are carried out in Update.
 */
#include "Managed/Game/Effects/ContactReactions.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
namespace
{
// Finds OnHit by name and its count of 3 parameters, so T must declare it in just that form.
template <class T> void HookRelay(T* self)
{
    CollisionRelay_o::AddHandler(self->get_gameObject(),
                                 CollisionHandler_o::New(self, vo::ClassGetMethod(T::vo_Class(), "OnHit", 3)));
}
} // namespace

void HitSound_o::Awake()
{
    HookRelay(this);
}

void HitSound_o::OnHit(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, int32_t)
{
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        audio->PlaySound(soundPath);
}

void HitBlink_o::Awake()
{
    DorodEngine::Transform_o* child = childName != nullptr ? get_transform()->Find(childName) : nullptr;
    blinker = BlinkTimer_o::Create(DorodEngine::Object_o::op_Implicit(child) ? child->get_gameObject() : nullptr, 0.1f);
    HookRelay(this);
}

void HitBlink_o::Update()
{
    blinker->Advance();
}

void HitBlink_o::OnHit(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, int32_t)
{
    blinker->Restart();
}

void Destructible_o::Awake()
{
    HookRelay(this);
}

void Destructible_o::OnEnable()
{
    ResetHitPoints();
}

void Destructible_o::ResetHitPoints()
{
    hitPoints = 10;
}

void Destructible_o::OnHit(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, int32_t amount)
{
    // The guard keeps both 0 and the -1 mark unchanged. Three hits of 4 take 10 to 6, 2 and 0, as
    // 2 - 4 is floored.
    if (hitPoints > 0)
        hitPoints = hitPoints - amount > 0 ? hitPoints - amount : 0;
}

void Destructible_o::Update()
{
    if (hitPoints != 0)
        return;
    // Marked first, so that the switch-off happens once; enabling the object again sets 10 through
    // OnEnable.
    hitPoints = -1;
    get_gameObject()->SetActive(false);
}
} // namespace SpaceShooter
