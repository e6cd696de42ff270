#include "Managed/DorodEngine/MonoBehaviour.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
VO_DEFINE_CLASS(MonoBehaviour_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "MonoBehaviour", Behaviour_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
} // namespace DorodEngine
