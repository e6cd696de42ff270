#include "Managed/DorodEngine/Random.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Random_InitState(int32_t seed)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Random::InitState(System.Int32)")(seed);
}

float Random_get_value()
{
    typedef float (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Random::get_value()")();
}

float Random_Range(float min, float max)
{
    typedef float (*Native)(float, float);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Random::Range(System.Single,System.Single)")(min, max);
}

int32_t Random_RandomRangeInt(int32_t min, int32_t max)
{
    typedef int32_t (*Native)(int32_t, int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Random::RandomRangeInt(System.Int32,System.Int32)")(min, max);
}

int32_t Random_RangeInt(int32_t min, int32_t max)
{
    return Random_RandomRangeInt(min, max);
}

#define RANDOM_METHODS(METHOD)                                                                      \
    METHOD(InitState, Random_InitState, vo::kMethodPublic | vo::kMethodStatic)                     \
    METHOD(get_value, Random_get_value, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(Range, Random_Range, vo::kMethodPublic | vo::kMethodStatic)                             \
    METHOD(Range, Random_RangeInt, vo::kMethodPublic | vo::kMethodStatic)                          \
    METHOD(RandomRangeInt, Random_RandomRangeInt, vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(Random_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Random", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, RANDOM_METHODS, nullptr)
} // namespace DorodEngine
