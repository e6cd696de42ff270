#include "Managed/DorodEngine/Keyframe.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
VO_DEFINE_CLASS(Keyframe_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Keyframe", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_KEYFRAME_FIELDS, VO_NO_METHODS, nullptr)
} // namespace DorodEngine
