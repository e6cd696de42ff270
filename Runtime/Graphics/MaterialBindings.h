// The natives of the managed Material class, each handing its arguments to
// the material operation of the same name (Runtime/Shaders/Material.h). They
// live with the texture classes because texture arguments and results are
// engine textures.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"

struct ShaderTextureSource;

// What a material binds for the texture of id: the texture's own source
// when id names a texture. Installed as the materials' texture resolver by
// RegisterInternalCalls_Material.
bool FillMaterialTextureSource(InstanceID id, ShaderTextureSource& source);

// Registers every material native once and installs the texture resolver.
// Main thread, at start-up.
void RegisterInternalCalls_Material();
