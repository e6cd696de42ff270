// What a playable keeps to animate fields of its managed behaviour: an
// evaluator made by the animation module from float curves, which writes the
// curves' values at a time into the fields it bound. The playable owns it and
// has it destroyed with itself through the module's destroy operation, which
// the module installs (SetAnimatedPropertyEvaluatorDestroyer); without one the
// evaluator's own deleting destructor runs. Main thread.
#pragma once

class IAnimatedPropertyEvaluator
{
public:
    IAnimatedPropertyEvaluator() = default;
    virtual ~IAnimatedPropertyEvaluator() {}
    IAnimatedPropertyEvaluator(const IAnimatedPropertyEvaluator&) = delete;
    IAnimatedPropertyEvaluator& operator=(const IAnimatedPropertyEvaluator&) = delete;

    // Writes every bound field's value at time into the object whose memory
    // starts at objectMemory; nothing for a null object.
    virtual void Evaluate(void* objectMemory, float time) = 0;
};

typedef void (*AnimatedPropertyEvaluatorDestroyer)(IAnimatedPropertyEvaluator** evaluator);

// The module's destroy operation (null restores the deleting destructor).
void SetAnimatedPropertyEvaluatorDestroyer(AnimatedPropertyEvaluatorDestroyer destroyer);
// Destroys *evaluator when set and clears it.
void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator** evaluator);
