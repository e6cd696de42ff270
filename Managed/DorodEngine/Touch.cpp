#include "Managed/DorodEngine/Touch.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
VO_DEFINE_CLASS(Touch_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Touch", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_TOUCH_FIELDS, VO_NO_METHODS, nullptr)
} // namespace DorodEngine
