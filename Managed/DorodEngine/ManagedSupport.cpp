/*
 * Raises argument errors and gets an object's text for the other classes of this assembly.
 */
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Platform/ScriptingRuntime/VoCall.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"


namespace DorodEngine
{
namespace support
{
void RaiseArgumentException(const char* message, const char* parameterName)
{
    const std::string text = std::string(message) + "\nParameter name: " + parameterName;
    auto* e = static_cast<vo::Vo2ZozArgumentException*>(
        vo::CreateException(vo::corlib::ArgumentException(), text.c_str()));
    e->paramName = vo::StringNew(parameterName);
    vo::Raise(e);
}

vo::Vo2ZozString* ObjectToString(vo::Vo2ZozObject* o)
{
    // A null object raises here, so a caller that accepts null must test for it first.
    vo::NullCheck(o);
    // A string is returned as the same object, with no virtual call.
    if (o->klass == vo::corlib::String())
        return static_cast<vo::Vo2ZozString*>(o);
    // Looked up once and kept. The method is Object's own; the virtual call finds the override in
    // o's class.
    static const vo::MethodInfo* s_ToString = vo::ClassGetMethod(vo::corlib::Object(), "ToString", 0);
    // A value type's own override takes the value's data.
    return vo::CallVirtual<vo::Vo2ZozString*()>(o, s_ToString);
}
} // namespace support
} // namespace DorodEngine
