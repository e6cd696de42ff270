/*
 * Keeps one process-wide copy of the installed hooks; a null argument puts back the defaults,
 * whose pointers are null.
 */
#include "Runtime/Mono/ScriptImageEffectHooks.h"

namespace
{
ScriptImageEffectHooks s_ScriptImageEffectHooks;
}

void SetScriptImageEffectHooks(const ScriptImageEffectHooks* hooks)
{
    s_ScriptImageEffectHooks = hooks != nullptr ? *hooks : ScriptImageEffectHooks();
}

const ScriptImageEffectHooks& GetScriptImageEffectHooks()
{
    return s_ScriptImageEffectHooks;
}
