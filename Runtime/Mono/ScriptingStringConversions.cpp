/*
 * Allocates the managed array first and then fills it in index order, so a failed array allocation
 * returns null before a string has been made for any element.
 */
#include "Runtime/Mono/ScriptingStringConversions.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/Mono/ScriptingApi.h"

ScriptingArrayPtr StringVectorToScriptingStringArray(const dynamic_array<core::string>& strings)
{
    const size_t count = strings.size();
    ScriptingArrayPtr array = ScriptingArrayNew(vo::corlib::String(), sizeof(void*), count);
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < count; ++i)
        ScriptingArraySetRef(array, i, ScriptingStringNewLength(strings[i].c_str(), strings[i].size()));
    return array;
}
