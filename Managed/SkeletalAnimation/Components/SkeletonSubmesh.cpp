/*
 * Starts each submesh with an empty index array, not null.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonSubmesh.h"

namespace SkeletalAnimation
{
void SkeletonSubmesh_o::Constructor()
{
    triangles = vo::Array<int32_t>::New(0);
}
} // namespace SkeletalAnimation
