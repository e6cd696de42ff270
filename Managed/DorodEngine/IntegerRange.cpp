#include "Managed/DorodEngine/IntegerRange.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
int32_t IntegerRange_get_end(IntegerRange_v* self)
{
    return static_cast<int32_t>(static_cast<uint32_t>(self->start) + static_cast<uint32_t>(self->length));
}

#define INTEGERRANGE_METHODS(METHOD) \
    METHOD(get_end, IntegerRange_get_end, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(IntegerRange_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "IntegerRange",
                vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_INTEGERRANGE_FIELDS,
                INTEGERRANGE_METHODS, nullptr)
} // namespace DorodEngine
