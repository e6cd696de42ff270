// DorodEngine.Gradient: a managed handle of a native gradient (created with
// its default keys), released from the finaliser.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_GRADIENT_FIELDS(FIELD, STATIC) FIELD(intptr_t, m_Ptr, vo::kFieldPrivate)
struct Gradient_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_GRADIENT_FIELDS)
    VO_CLASS();
};

void Gradient__ctor(Gradient_o* self);
void Gradient_Cleanup(Gradient_o* self);
void Gradient_Finalize(Gradient_o* self);
} // namespace DorodEngine
