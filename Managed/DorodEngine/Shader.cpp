/*
 * Forwards each shader query to an engine internal call looked up by its managed signature, and
 * adapts only the type of the result.
 */
#include "Managed/DorodEngine/Shader.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
Shader_o* Shader_o::Find(vo::Vo2ZozString* name)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozString*);
    return static_cast<Shader_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Shader::Find(System.String)")(name));
}

bool Shader_o::get_isSupported()
{
    // The native answers with a 32-bit integer, which FromInternalBool turns into a C++ bool.
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Shader::get_isSupported()")(this));
}

int32_t Shader_o::PropertyToID(vo::Vo2ZozString* name)
{
    typedef int32_t (*Native)(vo::Vo2ZozString*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Shader::PropertyToID(System.String)")(name);
}
} // namespace DorodEngine
