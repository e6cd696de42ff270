// Class attributes shared by several engine classes.
#pragma once

#include "Runtime/BaseClasses/TypeRecord.h"

// The kind of the attribute that marks classes whose objects hold no
// references the unused-asset collector needs to follow (textures, meshes,
// asset bundles, script assets, a few managers). It is never registered, so
// it keeps the placeholder value; only its address identifies it.
const TypeRecord* GetUntraversedClassAttributeType();

// The one-entry attribute array every such class registers with (count 1).
const TypeAttribute* GetUntraversedClassAttributes();
