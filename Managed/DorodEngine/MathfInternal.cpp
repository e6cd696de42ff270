/*
 * Fills the float limits and the flush flag that Mathf's Epsilon is chosen from. The class hook
 * installs the class constructor, which writes the values into the static block.
 */
#include "Managed/DorodEngine/MathfInternal.h"

#include "Managed/DorodEngine/CoreModule.h"

#include <cstdint>
#include <cstring>

namespace DorodEngine
{
namespace
{
float FromBits(uint32_t bits)
{
    // Copying the bytes is the defined way to reinterpret bits; a pointer cast would break
    // aliasing rules.
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

void MathfInternal__cctor()
{
    auto* statics = static_cast<MathfInternal_Statics*>(MathfInternal_v::vo_Class()->staticFields);
    statics->FloatMinNormal = FromBits(0x00800000u);
    statics->FloatMinDenormal = FromBits(0x00000001u);
    // With this set, Epsilon takes the normal limit, not the denormal one.
    statics->IsFlushToZeroEnabled = true;
}

void MathfInternal_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &MathfInternal__cctor;
}
} // namespace

MathfInternal_Statics* MathfInternal_GetStatics()
{
    return VO_STATICS_OF(MathfInternal_v, MathfInternal_Statics);
}

VO_DEFINE_CLASS(MathfInternal_v, MathfInternal_Statics, kCoreModuleAssembly, "DorodEngine", "MathfInternal",
                vo::ValueTypeParent, vo::kClassSealed, DORODENGINE_MATHFINTERNAL_FIELDS, VO_NO_METHODS,
                &MathfInternal_ClassHook)
} // namespace DorodEngine
