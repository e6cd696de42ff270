// The text forms of the small value types: the components boxed into an
// object array and formatted by DorodString.Format, as the managed ToString
// members do.
#pragma once

#include "Managed/DorodEngine/DorodString.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <cstddef>

namespace DorodEngine
{
// format over the values, each boxed as boxClass (System.Single for floats,
// System.Int32 for integers). Allocates the array, the boxes and the text.
template <class T, size_t N>
vo::Vo2ZozString* FormatComponents(vo::Vo2ZozString* format, vo::ClassInfo* boxClass, const T (&values)[N])
{
    auto* args = vo::Array<vo::Vo2ZozObject*>::New(static_cast<intptr_t>(N));
    for (size_t i = 0; i < N; ++i)
        args->Data()[i] = vo::Box(boxClass, &values[i]);
    return DorodString_o::Format(format, args);
}
} // namespace DorodEngine
