#include "Managed/DorodEngine/Behaviour.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
VO_DEFINE_CLASS(Behaviour_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Behaviour", Component_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
} // namespace DorodEngine
