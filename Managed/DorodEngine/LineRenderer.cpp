/*
 * Forwards a line's widths, point count, points and coordinate space to the engine's native
 * functions, each found by its full managed signature. No setter stores anything in the managed
 * object.
 */
#include "Managed/DorodEngine/LineRenderer.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void LineRenderer_o::set_startWidth(float value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.LineRenderer::set_startWidth(System.Single)")(this, value);
}

void LineRenderer_o::set_endWidth(float value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.LineRenderer::set_endWidth(System.Single)")(this, value);
}

// Makes two engine calls, the start width first; if that one raises, the end width keeps its old
// value.
void LineRenderer_o::SetWidth(float start, float end)
{
    set_startWidth(start);
    set_endWidth(end);
}

void LineRenderer_o::set_positionCount(int32_t value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.LineRenderer::set_positionCount(System.Int32)")(this, value);
}

// Another name for the positionCount setter, with the same effect.
void LineRenderer_o::SetVertexCount(int32_t count)
{
    set_positionCount(count);
}

void LineRenderer_o::SetPosition(int32_t index, Vector3_v position)
{
    // The signature takes Vector3&, so the engine gets the address of this by-value parameter,
    // valid only until the call returns.
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, Vector3_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.LineRenderer::INTERNAL_CALL_SetPosition(DorodEngine.LineRenderer,"
                             "System.Int32,DorodEngine.Vector3&)")(this, index, &position);
}

void LineRenderer_o::set_useWorldSpace(bool value)
{
    // The flag crosses as an int32, not as a C++ bool, hence ToInternalBool.
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.LineRenderer::set_useWorldSpace(System.Boolean)")(this,
                                                                                          ToInternalBool(value));
}
} // namespace DorodEngine
