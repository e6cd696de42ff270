#include "Managed/DorodEngine/Rect.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
VO_DEFINE_CLASS(Rect_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Rect", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_RECT_FIELDS, VO_NO_METHODS,
                nullptr)
} // namespace DorodEngine
