/*
 * Forwards seeding, state access and draws to the engine's generator and keeps no random state
 * here. To draw a separate sequence, a caller saves get_state, seeds and draws, then passes the
 * saved value to set_state.
 */
#include "Managed/DorodEngine/Random.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Random_o::InitState(int32_t seed)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Random::InitState(System.Int32)")(seed);
}

Random_State_v Random_o::get_state()
{
    typedef void (*Native)(void*);
    // The engine fills this local through the pointer, so the state is returned only after the
    // call.
    Random_State_v state{};
    VO_INTERNAL_CALL(Native, "DorodEngine.Random::INTERNAL_get_state(DorodEngine.Random/State&)")(
        static_cast<void*>(&state));
    return state;
}

void Random_o::set_state(Random_State_v value)
{
    typedef void (*Native)(void*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Random::INTERNAL_set_state(DorodEngine.Random/State&)")(
        static_cast<void*>(&value));
}

float Random_o::get_value()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Random::get_value()")();
}

float Random_o::Range(float min, float max)
{
    typedef float (*Native)(float, float);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Random::Range(System.Single,System.Single)")(min, max);
}

int32_t Random_o::RandomRangeInt(int32_t min, int32_t max)
{
    typedef int32_t (*Native)(int32_t, int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Random::RandomRangeInt(System.Int32,System.Int32)")(min, max);
}

int32_t Random_o::Range(int32_t min, int32_t max)
{
    // The argument types pick the overload and with it the upper bound: Range(0, 3) gives 0, 1 or
    // 2, while Range(0.0f, 3.0f) can also give 3.
    return RandomRangeInt(min, max);
}
} // namespace DorodEngine
