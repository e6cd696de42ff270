#include "Managed/DorodEngine/DorodString.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

namespace DorodEngine
{
vo::Vo2ZozString* DorodString_Format(vo::Vo2ZozString* fmt, vo::Array<vo::Vo2ZozObject*>* args)
{
    return vo::StringFormat(fmt, args);
}

#define DORODSTRING_METHODS(METHOD) METHOD(Format, DorodString_Format, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(DorodString_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "DorodString", vo::ObjectParent,
                vo::kClassSealed, VO_NO_FIELDS, DORODSTRING_METHODS, nullptr)
} // namespace DorodEngine
