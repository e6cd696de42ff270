#version 300 es
// The camera's motion at each pixel: its surface (from the depth texture and
// the camera's projection) through the previous view-projection against
// where it is now.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
in highp vec4 in_POSITION0;
void main()
{
    highp vec4 world = hlslcc_mtx4x4dorod_ObjectToWorld[0] * in_POSITION0.xxxx;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[1] * in_POSITION0.yyyy + world;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[2] * in_POSITION0.zzzz + world;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[3] * in_POSITION0.wwww + world;
    highp vec4 clip = hlslcc_mtx4x4dorod_MatrixVP[0] * world.xxxx;
    clip = hlslcc_mtx4x4dorod_MatrixVP[1] * world.yyyy + clip;
    clip = hlslcc_mtx4x4dorod_MatrixVP[2] * world.zzzz + clip;
    gl_Position = hlslcc_mtx4x4dorod_MatrixVP[3] * world.wwww + clip;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform vec4 hlslcc_mtx4x4glstate_matrix_projection[4];
uniform vec4 hlslcc_mtx4x4dorod_CameraToWorld[4];
uniform vec4 hlslcc_mtx4x4_NonJitteredVP[4];
uniform vec4 hlslcc_mtx4x4_PreviousVP[4];
layout(location = 0) out highp vec4 SV_Target0;
highp vec4 Transform(vec4 m[4], highp vec4 p)
{
    return m[0] * p.xxxx + m[1] * p.yyyy + m[2] * p.zzzz + m[3] * p.wwww;
}
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec2 ndc = uv * 2.0 - 1.0;
    highp vec4 view = vec4(ndc.x / hlslcc_mtx4x4glstate_matrix_projection[0].x * eyeDepth,
                           ndc.y / hlslcc_mtx4x4glstate_matrix_projection[1].y * eyeDepth, -eyeDepth, 1.0);
    highp vec4 world = Transform(hlslcc_mtx4x4dorod_CameraToWorld, view);
    highp vec4 now = Transform(hlslcc_mtx4x4_NonJitteredVP, world);
    highp vec4 before = Transform(hlslcc_mtx4x4_PreviousVP, world);
    SV_Target0 = vec4((now.xy / now.w - before.xy / before.w) * 0.5, 0.0, 1.0);
}
#endif
