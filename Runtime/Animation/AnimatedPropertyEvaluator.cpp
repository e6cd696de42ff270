/*
 * Create resolves each curve's attribute once to a type code and byte offset, and Evaluate then
 * samples the curves and writes through those offsets with no further lookup. The evaluator keeps
 * no reference to the object it was bound against, so the memory given to Evaluate must belong to
 * an object with the same field layout.
 */
#include "Runtime/Animation/AnimatedPropertyEvaluator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Director/PlayableCallbacks.h"

void* BoundAnimatedProperty::operator new(size_t size)
{
    return MemoryAllocate(size, 16, kMemAnimation, 0, __FILE__, __LINE__);
}

void BoundAnimatedProperty::operator delete(void* pointer)
{
    MemoryFree(pointer, kMemAnimation);
}

void* AnimatedPropertyEvaluator::operator new(size_t size)
{
    return MemoryAllocate(size, 16, kMemAnimation, 0, __FILE__, __LINE__);
}

void AnimatedPropertyEvaluator::operator delete(void* pointer)
{
    MemoryFree(pointer, kMemAnimation);
}

AnimatedPropertyEvaluator* AnimatedPropertyEvaluator::Create(const FloatCurve* curves, size_t count,
                                                             ScriptingObjectPtr object)
{
    if (curves == nullptr)
        return nullptr;
    AnimatedPropertyEvaluator* evaluator = new AnimatedPropertyEvaluator();
    // Tested after the evaluator is made, so a null object gives an empty evaluator, on which
    // Evaluate writes nothing, while null curves give no evaluator.
    if (object == nullptr)
        return evaluator;
    for (size_t i = 0; i < count; ++i)
    {
        const FloatCurve& curve = curves[i];
        PlayableFieldBinding binding;
        if (!BindPlayableFieldPath(curve.attribute.c_str(), object, binding))
            continue;
        if (binding.typeCode != 2 && binding.typeCode != 12 && binding.typeCode != 13)
            continue;
        BoundAnimatedProperty* property = new BoundAnimatedProperty();
        property->kind = binding.typeCode;
        property->offset = binding.offset;
        property->curve = curve.curve;
        evaluator->m_BoundProperties.push_back(property);
    }
    return evaluator;
}

AnimatedPropertyEvaluator::~AnimatedPropertyEvaluator()
{
    // The array holds raw pointers that the evaluator owns, so each property is deleted before the
    // storage goes.
    for (BoundAnimatedProperty* property : m_BoundProperties)
        delete property;
    m_BoundProperties.clear_dealloc();
}

void AnimatedPropertyEvaluator::Evaluate(void* objectMemory, float time)
{
    if (objectMemory == nullptr)
        return;
    for (BoundAnimatedProperty* property : m_BoundProperties)
    {
        const AnimationCurve& curve = property->curve;
        // A lone key gives its value at whatever time is asked, without a call to Evaluate; a
        // curve with no keys still goes there.
        const float value = curve.GetKeyCount() == 1 ? curve.GetKey(0).value : curve.Evaluate(time);
        PlayableFieldBinding binding;
        binding.typeCode = property->kind;
        binding.offset = property->offset;
        WritePlayableBoundValue(binding, objectMemory, value);
    }
}
