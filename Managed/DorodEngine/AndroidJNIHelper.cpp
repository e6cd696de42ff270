/*
 * Defines the managed class and its one method, a static setter that widens the flag to a 32-bit
 * integer and passes it to an internal call found by its full signature text.
 */
#include "Managed/DorodEngine/AndroidJNIHelper.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void AndroidJNIHelper_set_debug(bool value)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.AndroidJNIHelper::set_debug(System.Boolean)")(ToInternalBool(value));
}

#define ANDROIDJNIHELPER_METHODS(METHOD) \
    METHOD(set_debug, AndroidJNIHelper_set_debug, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(AndroidJNIHelper_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "AndroidJNIHelper", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, ANDROIDJNIHELPER_METHODS, nullptr)
} // namespace DorodEngine
