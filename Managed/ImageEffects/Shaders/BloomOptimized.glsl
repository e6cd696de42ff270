#version 300 es
// The optimized bloom: pass 0 adds the blurred bloom (_Bloom) times
// _Parameter.w onto the source; pass 1 downsamples and keeps what is above
// _Parameter.z; passes 2 and 4 blur vertically, 3 and 5 horizontally.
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
uniform lowp sampler2D _Bloom;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _Parameter;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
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
#if defined(BLOOM_COMPOSITE)
    vec4 color = texture(_MainTex, vs_TEXCOORD0);
    SV_Target0 = vec4(color.rgb + texture(_Bloom, vs_TEXCOORD0).rgb * _Parameter.w, color.a);
#elif defined(BLOOM_THRESHOLD)
    // A quarter-size texel covers 4 x 4 source texels: one bilinear sample
    // at the centre of each 2 x 2 block, averaged (at half size, the same
    // taps reach the neighbours' blocks).
    vec2 half_ = _MainTex_TexelSize.xy;
    vec4 color = texture(_MainTex, vs_TEXCOORD0 + vec2(-half_.x, -half_.y)) * 0.25;
    color += texture(_MainTex, vs_TEXCOORD0 + vec2(half_.x, -half_.y)) * 0.25;
    color += texture(_MainTex, vs_TEXCOORD0 + vec2(-half_.x, half_.y)) * 0.25;
    color += texture(_MainTex, vs_TEXCOORD0 + vec2(half_.x, half_.y)) * 0.25;
    SV_Target0 = vec4(max(color.rgb - _Parameter.z, vec3(0.0)), 1.0);
#elif defined(BLUR_VERTICAL)
    SV_Target0 = Taps(vec2(0.0, _Parameter.x * _MainTex_TexelSize.y));
#else
    SV_Target0 = Taps(vec2(_Parameter.x * _MainTex_TexelSize.x, 0.0));
#endif
}
#endif
