#include "Managed/SkeletalAnimation/Core/Polygon.h"

namespace SkeletalAnimation
{
void Polygon_o::Constructor()
{
    vertices = vo::Array<float>::New(16);
}
} // namespace SkeletalAnimation
