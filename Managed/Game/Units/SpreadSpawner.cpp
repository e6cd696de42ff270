/*
 * Scatters one copy of a prefab for each spread value around a target. Each copy is first
 * reparented and only then shifted by its two random draws. The return value depends on the marker
 * alone, so it tells nothing about whether copies were made.
 */
#include "Managed/Game/Units/SpreadSpawner.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
bool SpreadSpawner_o::SpawnAround(DorodEngine::GameObject_o* target)
{
    using DorodEngine::Object_o;
    if (Object_o::op_Implicit(prefab) && Object_o::op_Implicit(target) && spreads != nullptr)
    {
        DorodEngine::Transform_o* from = target->get_transform();
        for (uintptr_t i = 0; i < spreads->maxLength; ++i)
        {
            const float s = spreads->Data()[i];
            // x is drawn before y.
            const float x = DorodEngine::Random_o::Range(-s, s);
            const float y = DorodEngine::Random_o::Range(-s, s);
            auto* copy = static_cast<DorodEngine::GameObject_o*>(
                Object_o::Instantiate(prefab, from->position(), from->localRotation()));
            DorodEngine::Transform_o* t = copy->get_transform();
            if (Singleton<GameDirector_o>::get_Exists())
                t->SetParent(Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot());
            // The position is read after the reparenting and the offset is added to it. With s = 2
            // and draws 0.5 and -1, a copy at (5, 1, 0) ends at (5.5, 0, 0).
            const DorodEngine::Vector3_v p = t->position();
            t->set_position(DorodEngine::Vector3_v{p.x + x, p.y + y, p.z});
        }
    }
    return Object_o::op_Implicit(marker);
}
} // namespace SpaceShooter
