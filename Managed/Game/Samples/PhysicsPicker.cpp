/*
 * Logs what lies under the pointer when the first mouse button goes down. FixedUpdate keeps the
 * step count that Update puts in the line, so a pick can be placed among the physics steps.
 */
#include "Managed/Game/Samples/PhysicsPicker.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/PhysicsModule/Physics.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace Samples
{
void PhysicsPicker_o::FixedUpdate()
{
    ++fixedSteps;
}

void PhysicsPicker_o::Update()
{
    if (!DorodEngine::Input_o::GetMouseButtonDown(0))
        return;
    auto* camera = DorodEngine::Component_GetComponentOf<DorodEngine::Camera_o>(this);
    // Without a usable camera on this object there is no ray to cast, and the press goes unlogged.
    if (!DorodEngine::Object_o::op_Implicit(camera))
        return;
    DorodEngine::Ray_v ray = camera->ScreenPointToRay(DorodEngine::Input_o::get_mousePosition());
    DorodEngine::RaycastHit_v hit{};
    vo::Vo2ZozString* picked = vo::StringNew("none");
    // The name stays "none" unless the ray hits and the hit's collider passes the engine's object
    // test.
    if (DorodEngine::Physics_o::Raycast(ray, &hit) && DorodEngine::Object_o::op_Implicit(hit.get_collider()))
        picked = hit.get_collider()->get_name();
    DorodEngine::Debug_o::Log(vo::Concat("PhysicsProbe ", fixedSteps, ": ", get_name(), " picked ", picked));
}
} // namespace Samples
