// A test's gun whose every Fire form calls one member of its own,
// bool Shoot(GameObject_o* owner), answering what it answers; its last shot
// time stays 0.
//
//     VO_MANAGED_CLASS(MyGun, DorodEngine::MonoBehaviour_o, ...,
//         INTERFACES(SpaceShooter::IWeapon_o), DOROD_SHOT_CALL_WEAPON_METHODS,
//         CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
//     DOROD_SHOT_CALL_WEAPON_FORWARDS(MyGun_o)
#pragma once

#include "Managed/Game/Weapons/IWeapon.h"

#define DOROD_SHOT_CALL_WEAPON_METHODS                                                                             \
    METHOD(Public | SpecialName, float, get_LastShotTime, ()),                                                     \
    METHOD(Public | SpecialName, void, set_LastShotTime, (float value)), DOROD_WEAPON_FIRE_METHODS

#define DOROD_SHOT_CALL_WEAPON_FORWARDS(Class)                                                                      \
    float Class::get_LastShotTime() { return 0.0f; }                                                               \
    void Class::set_LastShotTime(float) {}                                                                         \
    bool Class::Fire(DorodEngine::GameObject_o* owner) { return Shoot(owner); }                                    \
    bool Class::Fire(DorodEngine::GameObject_o* owner, float) { return Shoot(owner); }                             \
    bool Class::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o*) { return Shoot(owner); }        \
    bool Class::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o*, float) { return Shoot(owner); } \
    bool Class::Fire(DorodEngine::GameObject_o* owner, DorodEngine::Vector3_v) { return Shoot(owner); }           \
    bool Class::Fire(DorodEngine::GameObject_o* owner, DorodEngine::Vector3_v, float) { return Shoot(owner); }
