// DorodEngine.Shader: the managed face of the engine's shaders. Shaders come
// from Find or from loaded content; the constructor runs only the bases.
#pragma once

#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
struct Shader_o : Object_o
{
    VO_CLASS();
};

void Shader__ctor(Shader_o* self);
// The shader of that name, or null.
Shader_o* Shader_Find(vo::Vo2ZozString* name);
bool Shader_get_isSupported(Shader_o* self);
// The property's identifier; -1 for a null name.
int32_t Shader_PropertyToID(vo::Vo2ZozString* name);
} // namespace DorodEngine
