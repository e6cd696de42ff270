/*
 * Defines the runtime classes of the two listener enums, which share one field table and one hook.
 */
#include "Managed/DorodEngine/PersistentListenerMode.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine
{
namespace
{
void Enum32_Hook(vo::ClassInfo* klass)
{
    // Must agree with the int32_t both enums are declared with in the header, or the runtime and
    // the C++ code would disagree on a value's size.
    vo::SetEnumUnderlyingType(klass, vo::corlib::Int32());
}
} // namespace

VO_DEFINE_CLASS(PersistentListenerMode_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events",
                "PersistentListenerMode", vo::EnumParent, vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
                DORODENGINE_ENUM32_FIELDS, VO_NO_METHODS, &Enum32_Hook)
VO_DEFINE_CLASS(DorodEventCallState_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events",
                "DorodEventCallState", vo::EnumParent, vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
                DORODENGINE_ENUM32_FIELDS, VO_NO_METHODS, &Enum32_Hook)
} // namespace DorodEngine
