/*
 * Counts the colliders inside per game object of their body, raised on enter and lowered on exit.
 * An entry exists only while its count is at least 1, so IsTouched need only ask whether the
 * dictionary has entries.
 */
#include "Managed/Game/Tube/BodyContactCounter.h"

#include "Managed/DorodEngine/Physics2DModule/Rigidbody2D.h"

namespace SpaceShooter
{
namespace
{
// The game object of the collider's attached body; null without one.
DorodEngine::GameObject_o* BodyOf(DorodEngine::Collider2D_o* collider)
{
    if (!DorodEngine::Object_o::op_Implicit(collider))
        return nullptr;
    DorodEngine::Rigidbody2D_o* body = collider->get_attachedRigidbody();
    if (!DorodEngine::Object_o::op_Implicit(body))
        return nullptr;
    return body->get_gameObject();
}
} // namespace

void BodyContactCounter_o::OnTriggerEnter2D(DorodEngine::Collider2D_o* other)
{
    DorodEngine::GameObject_o* body = BodyOf(other);
    if (body == nullptr)
        return;
    // Stays 0 when the body has no entry yet, so its first collider is stored as 1.
    int32_t count = 0;
    counts->TryGetValue(body, &count);
    counts->Set(body, count + 1);
}

void BodyContactCounter_o::OnTriggerExit2D(DorodEngine::Collider2D_o* other)
{
    DorodEngine::GameObject_o* body = BodyOf(other);
    int32_t count = 0;
    if (body == nullptr || !counts->TryGetValue(body, &count))
        return;
    // With two colliders inside, the first exit stores 1 and the second removes the entry.
    if (count - 1 <= 0)
        counts->Remove(body);
    else
        counts->Set(body, count - 1);
}

bool BodyContactCounter_o::IsTouched()
{
    return counts->Count() > 0;
}

void BodyContactCounter_o::Clear()
{
    counts->Clear();
}
} // namespace SpaceShooter
