#include "Managed/DorodEngine/Cursor.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
int32_t Cursor_get_lockState()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Cursor::get_lockState()")();
}

#define CURSOR_METHODS(METHOD) \
    METHOD(get_lockState, Cursor_get_lockState, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Cursor_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Cursor", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, CURSOR_METHODS, nullptr)
} // namespace DorodEngine
