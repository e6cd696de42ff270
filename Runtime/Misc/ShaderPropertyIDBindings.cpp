/*
 * Turns a managed string into the interned index of a shader property name and offers that to
 * managed code as an internal call.
 */
#include "Runtime/Misc/ShaderPropertyIDBindings.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingApi.h"

#include <cstring>

int32_t ScriptingStringToPropertyID(ScriptingStringPtr name)
{
    if (name == nullptr)
        return -1;
    const core::string utf8 = ScriptingStringToCppString(name);
    // Checked before Init, so this text is never interned from here.
    if (std::strcmp(utf8.c_str(), "<noninit>") == 0)
        return -1;
    // Init reads from utf8's buffer, so the string must outlive the call.
    FastPropertyName property;
    property.Init(utf8.c_str());
    return property.index;
}

namespace
{
int32_t Shader_CUSTOM_PropertyToID(ScriptingStringPtr name)
{
    return ScriptingStringToPropertyID(name);
}

const ScriptingInternalCallEntry s_ShaderPropertyIDBindingsEntries[] = {
    {"DorodEngine.Shader::PropertyToID", reinterpret_cast<const void*>(&Shader_CUSTOM_PropertyToID)},
};
} // namespace

void RegisterInternalCalls_ShaderPropertyID()
{
    ScriptingAddInternalCalls(s_ShaderPropertyIDBindingsEntries, sizeof(s_ShaderPropertyIDBindingsEntries) / sizeof(s_ShaderPropertyIDBindingsEntries[0]));
}
