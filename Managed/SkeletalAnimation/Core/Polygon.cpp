#include "Managed/SkeletalAnimation/Core/Polygon.h"

namespace SkeletalAnimation
{
void Polygon_o::Constructor()
{
    vertices = vo::Array<float>::New(16);
}

// The accessors: plain reads and writes of the fields.
vo::Array<float>* Polygon_o::get_Vertices()
{
    return vertices;
}
void Polygon_o::set_Vertices(vo::Array<float>* value)
{
    vertices = value;
}
int32_t Polygon_o::get_Count()
{
    return count;
}
void Polygon_o::set_Count(int32_t value)
{
    count = value;
}
} // namespace SkeletalAnimation
