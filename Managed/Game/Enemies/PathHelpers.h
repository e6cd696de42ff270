// What the enemies that fly CurveUtil paths share: the check that names a
// path missing from a prefab's data, the end of a path (a missing one is
// over at once) and the target they aim at (the unit registry's first live
// unit's object, or none).
#pragma once

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Tube/CurveUtil.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
inline void CheckFlightPath(DorodEngine::MonoBehaviour_o* self, CurveUtil_o* path, const char* kind,
                            const char* which)
{
    if (path == nullptr)
        DorodEngine::Debug::LogError(vo::Format("{0}: {1} has no {2}; it is not flown", kind, self->get_name(), which),
                                     self);
}

inline bool FlightPathDone(CurveUtil_o* path)
{
    return path == nullptr || path->IsFinished();
}

inline DorodEngine::GameObject_o* FirstUnitTarget(bool aim, UnitRegistry_o* registry)
{
    if (!aim || !Alive(registry))
        return nullptr;
    GameUnit_o* unit = registry->FindFirst();
    return Alive(unit) ? unit->get_gameObject() : nullptr;
}
} // namespace SpaceShooter
