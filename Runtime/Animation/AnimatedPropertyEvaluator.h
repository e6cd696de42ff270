// Drives numeric fields of a managed object (a script playable behaviour or
// asset) from float curves: each curve's attribute, a dotted field path, is
// bound once to a boolean, single or double field of the object's class, and
// Evaluate writes the curves' values at a time into those fields. Made and
// destroyed through the animation module (IAnimation). Main thread.
#pragma once

#include "Runtime/Director/IAnimatedPropertyEvaluator.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"

#include <cstddef>
#include <cstdint>

struct FloatCurve;

struct BoundAnimatedProperty
{
    // The scripting runtime's type code: 2 boolean, 12 single, 13 double.
    int32_t kind = 0;
    // From the start of the managed object's memory.
    int32_t offset = 0;
    AnimationCurve curve{kMemAnimation};

    static void* operator new(size_t size);
    static void operator delete(void* pointer);
};

class AnimatedPropertyEvaluator final : public IAnimatedPropertyEvaluator
{
public:
    // Null without a curve list (curves null). Curves whose attribute names no such field
    // of object (or when object is null) are left out without a message.
    static AnimatedPropertyEvaluator* Create(const FloatCurve* curves, size_t count, ScriptingObjectPtr object);
    ~AnimatedPropertyEvaluator() override;

    void Evaluate(void* objectMemory, float time) override;
    const dynamic_array<BoundAnimatedProperty*>& GetBoundProperties() const { return m_BoundProperties; }

    // Allocated under the animation label, 16-byte aligned.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

private:
    AnimatedPropertyEvaluator() = default;
    dynamic_array<BoundAnimatedProperty*> m_BoundProperties{kMemDynamicArray};
};
