#version 300 es
// Bloom's separable blur and streak passes.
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
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
uniform highp vec4 _Offsets;
uniform highp vec4 _Threshold;
uniform highp vec4 _TintColor;
uniform highp float _Saturation;
uniform highp float _StretchWidth;
void main()
{
#if defined(STRETCH)
    // The brightest of seven taps along the streak, _StretchWidth apart.
    vec2 step = _Offsets.xy * _StretchWidth / 4.0;
    vec4 color = texture(_MainTex, vs_TEXCOORD0);
    for (int i = 1; i <= 3; ++i)
    {
        color = max(color, texture(_MainTex, vs_TEXCOORD0 + step * float(i)));
        color = max(color, texture(_MainTex, vs_TEXCOORD0 - step * float(i)));
    }
    SV_Target0 = color;
#elif defined(THRESHOLD_TINT)
    vec4 color = max(texture(_MainTex, vs_TEXCOORD0) - _Threshold.x, vec4(0.0)) * _Threshold.y;
    float grey = dot(color.rgb, vec3(0.22, 0.707, 0.071));
    SV_Target0 = vec4(mix(vec3(grey), color.rgb, _Saturation), color.a) * _TintColor;
#elif defined(POST)
    // A soft cross of five taps.
    vec2 t = _MainTex_TexelSize.xy;
    SV_Target0 = (texture(_MainTex, vs_TEXCOORD0) * 2.0 + texture(_MainTex, vs_TEXCOORD0 + vec2(t.x, 0.0)) +
                  texture(_MainTex, vs_TEXCOORD0 - vec2(t.x, 0.0)) + texture(_MainTex, vs_TEXCOORD0 + vec2(0.0, t.y)) +
                  texture(_MainTex, vs_TEXCOORD0 - vec2(0.0, t.y))) / 6.0;
#elif defined(BLUR)
    // Seven taps along _Offsets (in texture coordinates), weights 1 2 3 4 3 2 1.
    vec4 sum = texture(_MainTex, vs_TEXCOORD0) * 4.0;
    for (int i = 1; i <= 3; ++i)
    {
        float w = float(4 - i);
        sum += texture(_MainTex, vs_TEXCOORD0 + _Offsets.xy * float(i)) * w;
        sum += texture(_MainTex, vs_TEXCOORD0 - _Offsets.xy * float(i)) * w;
    }
    SV_Target0 = sum / 16.0;
#else
    SV_Target0 = texture(_MainTex, vs_TEXCOORD0);
#endif
}
#endif
