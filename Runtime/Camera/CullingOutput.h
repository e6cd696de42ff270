// What one culling pass hands to the after-culling callbacks: the indices of
// the visible scene nodes, the static ones (into the static prefix) and the
// dynamic ones (counted from the end of the prefix).
#pragma once

#include <cstddef>
#include <cstdint>

struct CullingVisibleList
{
    const int32_t* indices = nullptr;
    size_t count = 0;
};

struct CullingOutput
{
    CullingVisibleList staticRenderers;
    CullingVisibleList dynamicRenderers;
};
