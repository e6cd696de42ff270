#version 300 es
// Vignette and chromatic aberration, with c = 2 uv - 1 and d = c.c (0 at the
// centre, 2 at the corners). VIGNETTE: the image mixed towards _VignetteTex
// by clamp(_Blur d), divided by 1 + _Intensity d. DOWNSAMPLE: a copy.
// SIMPLE: red read _ChromaticAberration x d texels further out along c,
// green and blue in place. ADVANCED: each channel mixed with its average
// over taps _BlurDistance.x and .y texels out along c by clamp(
// _AxialAberration d / (1 + luminance x _Luminance)) (red further out,
// blue further in): a uniform image stays itself.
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
uniform lowp sampler2D _VignetteTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _BlurDistance;
uniform highp float _Intensity;
uniform highp float _Blur;
uniform highp float _ChromaticAberration;
uniform highp float _AxialAberration;
uniform highp float _Luminance;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec2 uv = vs_TEXCOORD0;
    vec2 c = uv * 2.0 - 1.0;
    float d = dot(c, c);
    vec4 color = texture(_MainTex, uv);
#if defined(VIGNETTE)
    color = mix(color, texture(_VignetteTex, uv), clamp(_Blur * d, 0.0, 1.0));
    SV_Target0 = vec4(color.rgb / (1.0 + _Intensity * d), color.a);
#elif defined(SIMPLE)
    float red = texture(_MainTex, uv + c * d * _ChromaticAberration * _MainTex_TexelSize.xy).r;
    SV_Target0 = vec4(red, color.g, color.b, color.a);
#elif defined(ADVANCED)
    vec2 step = c * _MainTex_TexelSize.xy;
    vec4 out1 = texture(_MainTex, uv + step * _BlurDistance.y);
    vec4 in1 = texture(_MainTex, uv + step * _BlurDistance.x);
    float l = dot(color.rgb, vec3(0.22, 0.707, 0.071));
    float t = clamp(_AxialAberration * d / (1.0 + l * _Luminance), 0.0, 1.0);
    SV_Target0 = vec4(mix(color.r, out1.r, t), mix(color.g, (out1.g + in1.g) * 0.5, t), mix(color.b, in1.b, t),
                      color.a);
#else
    SV_Target0 = color;
#endif
}
#endif
