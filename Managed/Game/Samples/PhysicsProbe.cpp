/*
 * Logs physics and pointer messages with the fixed step at which they arrived. The message
 * handlers all go through Report, which reads the count that FixedUpdate advances.
 */
#include "Managed/Game/Samples/PhysicsProbe.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace Samples
{
void PhysicsProbe_o::FixedUpdate()
{
    ++fixedSteps;
}

void PhysicsProbe_o::Report(const char* message, DorodEngine::Component_o* other)
{
    // The engine's object test comes before get_name, so a null object is logged as "none".
    vo::Vo2ZozString* otherName =
        DorodEngine::Object_o::op_Implicit(other) ? other->get_name() : vo::StringNew("none");
    DorodEngine::Debug_o::Log(vo::Concat("PhysicsProbe ", fixedSteps, ": ", get_name(), " ", message, " ",
                                         otherName));
}

void PhysicsProbe_o::OnTriggerEnter(DorodEngine::Collider_o* other)
{
    Report("OnTriggerEnter", other);
}

void PhysicsProbe_o::OnTriggerStay(DorodEngine::Collider_o* other)
{
    // A stay message can repeat for as long as two bodies overlap, so it is logged only on
    // request.
    if (logStays)
        Report("OnTriggerStay", other);
}

void PhysicsProbe_o::OnTriggerExit(DorodEngine::Collider_o* other)
{
    Report("OnTriggerExit", other);
}

void PhysicsProbe_o::OnCollisionEnter(DorodEngine::Collision_o* collision)
{
    // The collision is tested before its collider is read; a null one still gets its line, ending
    // in "none".
    Report("OnCollisionEnter", collision != nullptr ? collision->get_collider() : nullptr);
}

void PhysicsProbe_o::OnCollisionExit(DorodEngine::Collision_o* collision)
{
    Report("OnCollisionExit", collision != nullptr ? collision->get_collider() : nullptr);
}

void PhysicsProbe_o::OnMousePressed()
{
    Report("OnMousePressed", nullptr);
}
} // namespace Samples
