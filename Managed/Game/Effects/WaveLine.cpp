/*
 * Builds the row once and then moves it by the clock alone. Start clones the prefab into items,
 * each entry holding a transform and its own coordinate, and Tick rewrites only the depth of that
 * coordinate before placing the transform again. cycleStart links the two: while the row holds it
 * lies in the future, so elapsed is negative and the items are skipped. Tick does nothing until
 * Start has made the array.
 */
#include "Managed/Game/Effects/WaveLine.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

void WaveLine_o::Start()
{
    if (!Object_o::op_Implicit(cachedTransform))
        cachedTransform = get_transform();
    const int32_t count = itemCount > 0 ? itemCount : 0;
    items = vo::Array<WaveLineItem_v>::New(count);
    placement.radius = kRimRadius;
    // Moves from the centre to the first item. With angle 270, span 90 and 5 items the step is
    // 22.5, and the items stand at 225, 247.5, 270, 292.5 and 315.
    placement.angle -= spanAngle * 0.5f;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* clone = Object_o::op_Implicit(itemPrefab)
                          ? DorodEngine::Object_InstantiateOf<DorodEngine::GameObject_o>(itemPrefab)
                          : nullptr;
        if (Object_o::op_Implicit(clone))
        {
            DorodEngine::Transform_o* t = clone->get_transform();
            t->SetParent(cachedTransform);
            const TubeCoord_v copy = placement;
            GameUtil_o::CopyPosition(copy, t, true);
            items->Data()[i] = WaveLineItem_v{t, copy};
        }
        // One item has no step between items: it stays where the row starts.
        if (count > 1)
            placement.angle += spanAngle / static_cast<float>(count - 1);
    }
    if (Object_o::op_Implicit(itemPrefab))
        itemPrefab->SetActive(false);
    ResetCycle();
}

void WaveLine_o::Update()
{
    Tick();
}

void WaveLine_o::ResetCycle()
{
    cycleStart = DorodEngine::Time_o::get_time() + 3.0f;
}

void WaveLine_o::Tick()
{
    if (items == nullptr)
        return;
    const float now = DorodEngine::Time_o::get_time();
    const float elapsed = now - cycleStart;
    const int32_t count = static_cast<int32_t>(items->maxLength);
    for (int32_t i = 0; i < count; ++i)
    {
        WaveLineItem_v& entry = items->Data()[i];
        // With the default delay of 0.2 s item 4 starts 0.8 s into the wave and has 2.2 s left to
        // move.
        const float start = itemDelay * static_cast<float>(i);
        if (elapsed < start || !Object_o::op_Implicit(entry.item))
            continue;
        float x = elapsed - start;
        if (reversed)
            x = 1.0f - x;
        entry.position.depth = vo::NullCheck(depthCurve)->Evaluate(x);
        GameUtil_o::CopyPosition(entry.position, entry.item, true);
    }
    if (elapsed >= 3.0f)
    {
        cycleStart = now + 3.0f;
        reversed = !reversed;
    }
}
} // namespace SpaceShooter
