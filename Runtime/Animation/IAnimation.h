// The interface through which the engine reaches the animation module. The
// module's object fills the slot at module start-up and empties it at
// clean-up; every user reads the slot when it needs the module and treats
// null as "module absent".
#pragma once

#include <cstdint>

class IAnimationBinding;
struct TypeRecord;

class IAnimation
{
public:
    IAnimation() = default;
    virtual ~IAnimation() {}
    IAnimation(const IAnimation&) = delete;
    IAnimation& operator=(const IAnimation&) = delete;

    // Records binding under customBindingType for the class type (e.g. the
    // rect transform's binding under 28). The module does not own binding;
    // the registering class keeps it alive while the module runs. Main
    // thread, during start-up.
    virtual void RegisterBinding(const TypeRecord& type, int32_t customBindingType, IAnimationBinding* binding) = 0;
};

// The slot: null until the animation module starts and after its clean-up.
// The setter stores the pointer it is given (null clears) and does not take
// ownership. Main thread, during start-up and shutdown.
IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* animation);
