/*
 * Defines the runtime class of the body type enumeration, which has fields but no methods.
 */
#include "Managed/DorodEngine/Physics2DModule/RigidbodyType2D.h"

#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine
{
namespace
{
void RigidbodyType2DEnumHook(vo::ClassInfo* klass)
{
    // Sets the stored type to a 32-bit integer, matching the int32_t that set_bodyType passes to
    // its native.
    vo::SetEnumUnderlyingType(klass, vo::corlib::Int32());
}
} // namespace

VO_DEFINE_CLASS(RigidbodyType2D_v, vo::NoStatics, kPhysics2DModuleAssembly, "DorodEngine", "RigidbodyType2D",
                vo::EnumParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_RIGIDBODYTYPE2D_FIELDS, VO_NO_METHODS,
                &RigidbodyType2DEnumHook)
} // namespace DorodEngine
