// The vertex channel layout of a vertex format (eight channel records) is
// defined with the other vertex records in VertexData.h.
#pragma once

#include "Runtime/GfxDevice/VertexData.h"
