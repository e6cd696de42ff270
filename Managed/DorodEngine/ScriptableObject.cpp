#include "Managed/DorodEngine/ScriptableObject.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
VO_DEFINE_CLASS(ScriptableObject_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "ScriptableObject", Object_o, vo::kClassPublic,
                VO_NO_FIELDS, VO_NO_METHODS, nullptr)
} // namespace DorodEngine
