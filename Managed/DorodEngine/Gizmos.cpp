/*
 * Hands each drawing request to an engine native that is looked up by its full managed signature.
 * Structures arrive by value and go on as the address of that copy, which is valid only until the
 * native returns. Each function pointer type has to agree with its signature string, as the
 * compiler cannot compare them.
 */
#include "Managed/DorodEngine/Gizmos.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Gizmos_o::DrawLine(Vector3_v from, Vector3_v to)
{
    typedef void (*Native)(Vector3_v*, Vector3_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Gizmos::INTERNAL_CALL_DrawLine(DorodEngine.Vector3&,DorodEngine.Vector3&)")(
        &from, &to);
}

void Gizmos_o::DrawWireSphere(Vector3_v center, float radius)
{
    typedef void (*Native)(Vector3_v*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.Gizmos::INTERNAL_CALL_DrawWireSphere(DorodEngine.Vector3&,System.Single)")(
        &center, radius);
}

void Gizmos_o::DrawWireCube(Vector3_v center, Vector3_v size)
{
    typedef void (*Native)(Vector3_v*, Vector3_v*);
    VO_INTERNAL_CALL(Native,
                     "DorodEngine.Gizmos::INTERNAL_CALL_DrawWireCube(DorodEngine.Vector3&,DorodEngine.Vector3&)")(
        &center, &size);
}

void Gizmos_o::DrawIcon(Vector3_v center, vo::Vo2ZozString* name)
{
    typedef void (*Native)(Vector3_v*, vo::Vo2ZozString*, int32_t);
    // The native takes its System.Boolean as an int32_t, hence the conversion. The value is fixed
    // at true, so callers have no say in it.
    VO_INTERNAL_CALL(Native, "DorodEngine.Gizmos::INTERNAL_CALL_DrawIcon(DorodEngine.Vector3&,System.String,"
                             "System.Boolean)")(&center, name, ToInternalBool(true));
}

void Gizmos_o::set_color(Color_v value)
{
    typedef void (*Native)(Color_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Gizmos::INTERNAL_set_color(DorodEngine.Color&)")(&value);
}

void Gizmos_o::set_matrix(Matrix4x4_v value)
{
    typedef void (*Native)(Matrix4x4_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Gizmos::INTERNAL_set_matrix(DorodEngine.Matrix4x4&)")(&value);
}
} // namespace DorodEngine
