#version 300 es
// An object's motion: where its vertex is now (through the non-jittered
// view-projection) less where it was (its previous world matrix through
// the previous view-projection), in half the clip-space units; nothing for
// an object forced to no motion.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
uniform vec4 hlslcc_mtx4x4_NonJitteredVP[4];
uniform vec4 hlslcc_mtx4x4_PreviousVP[4];
uniform vec4 hlslcc_mtx4x4_PreviousM[4];
uniform highp vec4 _MotionVectorDepthBias;
in highp vec4 in_POSITION0;
out highp vec4 vs_CURRENT;
out highp vec4 vs_PREVIOUS;
highp vec4 Transform(vec4 m[4], highp vec4 p)
{
    return m[0] * p.xxxx + m[1] * p.yyyy + m[2] * p.zzzz + m[3] * p.wwww;
}
void main()
{
    highp vec4 world = Transform(hlslcc_mtx4x4dorod_ObjectToWorld, in_POSITION0);
    gl_Position = Transform(hlslcc_mtx4x4dorod_MatrixVP, world);
    gl_Position.z -= _MotionVectorDepthBias.x * gl_Position.w;
    vs_CURRENT = Transform(hlslcc_mtx4x4_NonJitteredVP, world);
    vs_PREVIOUS = Transform(hlslcc_mtx4x4_PreviousVP, Transform(hlslcc_mtx4x4_PreviousM, in_POSITION0));
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _ForceNoMotion;
in highp vec4 vs_CURRENT;
in highp vec4 vs_PREVIOUS;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    highp vec2 motion = (vs_CURRENT.xy / vs_CURRENT.w - vs_PREVIOUS.xy / vs_PREVIOUS.w) * 0.5;
    SV_Target0 = _ForceNoMotion.x > 0.5 ? vec4(0.0) : vec4(motion, 0.0, 1.0);
}
#endif
