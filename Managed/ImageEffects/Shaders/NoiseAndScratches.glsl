#version 300 es
// Noise and scratches: the grain and scratch textures, each read at the
// pixel's position scaled by .zw and moved by .xy of its offset-and-scale,
// centred on zero (t x 2 - 1) and added at _Intensity.x (grain) and .y
// (scratch), the sum clamped to 0..1. MONO takes the grain's red channel for
// every channel, COLOR the grain's own colour; alpha is kept.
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
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GrainTex;
uniform lowp sampler2D _ScratchTex;
uniform highp vec4 _GrainOffsetScale;
uniform highp vec4 _ScratchOffsetScale;
uniform highp vec4 _Intensity;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec4 color = texture(_MainTex, vs_TEXCOORD0);
    vec2 grainUV = vs_TEXCOORD0 * _GrainOffsetScale.zw + _GrainOffsetScale.xy;
    vec2 scratchUV = vs_TEXCOORD0 * _ScratchOffsetScale.zw + _ScratchOffsetScale.xy;
#if defined(MONO)
    vec3 grain = vec3(texture(_GrainTex, grainUV).r);
#else
    vec3 grain = texture(_GrainTex, grainUV).rgb;
#endif
    float scratch = texture(_ScratchTex, scratchUV).r;
    vec3 noise = (grain * 2.0 - 1.0) * _Intensity.x + (scratch * 2.0 - 1.0) * _Intensity.y;
    SV_Target0 = vec4(clamp(color.rgb + noise, 0.0, 1.0), color.a);
}
#endif
