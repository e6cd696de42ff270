/*
 * Defines the runtime class of the RenderBuffer value type from the header's field list, without
 * statics or methods.
 */
#include "Managed/DorodEngine/RenderBuffer.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
VO_DEFINE_CLASS(RenderBuffer_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "RenderBuffer",
                vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_RENDERBUFFER_FIELDS,
                VO_NO_METHODS, nullptr)
} // namespace DorodEngine
