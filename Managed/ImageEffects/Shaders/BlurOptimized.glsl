#version 300 es
// The optimized blur: pass 0 a bilinear downsample; passes 1 and 3 five
// vertical taps, 2 and 4 five horizontal taps, _Parameter.x texels apart.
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
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
// Five taps with the weights 1 4 6 4 1 (of 16), one tap distance apart.
vec4 Taps(vec2 step)
{
    vec4 sum = texture(_MainTex, vs_TEXCOORD0 - 2.0 * step) * 0.0625;
    sum += texture(_MainTex, vs_TEXCOORD0 - step) * 0.25;
    sum += texture(_MainTex, vs_TEXCOORD0) * 0.375;
    sum += texture(_MainTex, vs_TEXCOORD0 + step) * 0.25;
    sum += texture(_MainTex, vs_TEXCOORD0 + 2.0 * step) * 0.0625;
    return sum;
}
void main()
{
#if defined(BLUR_VERTICAL)
    SV_Target0 = Taps(vec2(0.0, _Parameter.x * _MainTex_TexelSize.y));
#elif defined(BLUR_HORIZONTAL)
    SV_Target0 = Taps(vec2(_Parameter.x * _MainTex_TexelSize.x, 0.0));
#else
    // A half-size target's texel centre is the corner of four source
    // texels: one bilinear sample averages them.
    SV_Target0 = texture(_MainTex, vs_TEXCOORD0);
#endif
}
#endif
