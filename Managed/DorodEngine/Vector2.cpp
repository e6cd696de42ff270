#include "Managed/DorodEngine/Vector2.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
VO_DEFINE_CLASS(Vector2_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Vector2", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_VECTOR2_FIELDS,
                VO_NO_METHODS, nullptr)
} // namespace DorodEngine
