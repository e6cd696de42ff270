#include "Managed/DorodEngine/ManagedSupport.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"


namespace DorodEngine
{
namespace support
{
vo::Vo2ZozString* ObjectToString(vo::Vo2ZozObject* o)
{
    vo::NullCheck(o);
    if (o->klass == vo::corlib::String())
        return static_cast<vo::Vo2ZozString*>(o);
    static const vo::MethodInfo* s_ToString = vo::ClassGetMethod(vo::corlib::Object(), "ToString", 0);
    const vo::MethodInfo* method = vo::GetVirtualMethod(o, s_ToString);
    // A value type's own override takes the value's data.
    void* target = method->klass->valueType ? vo::Unbox(o) : static_cast<void*>(o);
    return static_cast<vo::Vo2ZozString*>(vo::RuntimeInvoke(method, target, nullptr, nullptr));
}
} // namespace support
} // namespace DorodEngine
