#version 300 es
// Crease shading: the camera's depth copied into a colour target, and the
// image darkened where the depth lies behind its blurred surroundings.
// Depth is kept as linear 0..1 in two channels, red the coarse 1/255 steps
// and green the rest, so that the blur, linear in each channel, still
// blurs the value.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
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
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _HrDepthTex;
uniform lowp sampler2D _LrDepthTex;
uniform highp float _Intensity;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
float DecodeDepth(vec4 c)
{
    return c.r + c.g / 255.0;
}
void main()
{
    vec2 uv = vs_TEXCOORD0;
#if defined(DEPTH_COPY)
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).r + _ZBufferParams.y);
    float coarse = floor(clamp(depth, 0.0, 1.0) * 255.0) / 255.0;
    SV_Target0 = vec4(coarse, (depth - coarse) * 255.0, 0.0, 1.0);
#else
    // A crease lies behind what surrounds it: the farther, the darker,
    // 1 - 100 x intensity x the depth difference.
    float behind = DecodeDepth(texture(_HrDepthTex, uv)) - DecodeDepth(texture(_LrDepthTex, uv));
    SV_Target0 = texture(_MainTex, uv) * clamp(1.0 - behind * 100.0 * _Intensity, 0.0, 1.0);
#endif
}
#endif
