/*
 * Records the object's world position once a frame into a history made on waking, which other code
 * can read or replace.
 */
#include "Managed/Game/Entity/PositionSampler.h"

#include "Managed/DorodEngine/Object.h"

namespace SpaceShooter
{
namespace
{
constexpr int32_t kSamplerSlots = 10;
constexpr float kSamplerSeconds = 1.0f;
} // namespace

void PositionSampler_o::Awake()
{
    cachedTransform = get_transform();
    history = PositionHistory::New(kSamplerSlots, kSamplerSeconds);
}

void PositionSampler_o::Update()
{
    // The public setters can leave either field null, and the transform may have been destroyed,
    // so both are tested every frame before use.
    if (history == nullptr || !DorodEngine::Object_o::op_Implicit(cachedTransform))
        return;
    history->Push(cachedTransform->position());
}

PositionHistory* PositionSampler_o::get_History() { return history; }
void PositionSampler_o::set_History(PositionHistory* value) { history = value; }
DorodEngine::Transform_o* PositionSampler_o::get_Transform() { return cachedTransform; }
void PositionSampler_o::set_Transform(DorodEngine::Transform_o* value) { cachedTransform = value; }
} // namespace SpaceShooter
