#include "Managed/DorodEngine/Component.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
VO_DEFINE_CLASS(Component_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Component", Object_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
} // namespace DorodEngine
