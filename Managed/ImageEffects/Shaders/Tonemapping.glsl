#version 300 es
// Tonemapping, with L the luminance (0.2126, 0.7152, 0.0722) of the colour
// c and e = _ExposureAdjustment. REINHARD: c e / (1 + c e). HABLE: the
// filmic curve f(x) = ((x (0.15 x + 0.05) + 0.004) / (x (0.15 x + 0.5) +
// 0.06)) - 1/15 of c e x 2, over f(11.2). PHOTOGRAPHIC: 1 - exp(-c e).
// HEJL: x = max(c e - 0.004, 0), x (6.2 x + 0.5) / (x (6.2 x + 1.7) + 0.06).
// CURVE: c scaled by _Curve at (L _RangeScale, 0.5) over L.
// LOG: (log(L + 0.0001), L) into the chain; REDUCE: the four-tap average of
// a chain step; FIRST: the chain's last value as the adapted luminance;
// ADAPT: the same with alpha clamp(0.0125 _AdaptionSpeed), blended over
// the previous adapted value. ADAPTIVE_REINHARD and ADAPTIVE_PHOTO: with
// a = exp(_SmallTex.r) the adapted mean and s = _HdrParams.x L / a,
// c (s (1 + s / _HdrParams.w) / (1 + s)) / L; and 1 - exp(-c _HdrParams.x / a).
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
uniform highp sampler2D _MainTex;
uniform lowp sampler2D _Curve;
uniform highp sampler2D _SmallTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _HdrParams;
uniform highp float _ExposureAdjustment;
uniform highp float _RangeScale;
uniform highp float _AdaptionSpeed;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out highp vec4 SV_Target0;
float Luminance(vec3 c)
{
    return dot(c, vec3(0.2126, 0.7152, 0.0722));
}
vec3 Hable(vec3 x)
{
    return ((x * (0.15 * x + 0.05) + 0.004) / (x * (0.15 * x + 0.5) + 0.06)) - 1.0 / 15.0;
}
void main()
{
    vec2 uv = vs_TEXCOORD0;
    vec4 color = texture(_MainTex, uv);
    vec3 c = max(color.rgb, vec3(0.0));
    float l = Luminance(c);
#if defined(REINHARD)
    vec3 x = c * _ExposureAdjustment;
    SV_Target0 = vec4(x / (1.0 + x), color.a);
#elif defined(HABLE)
    SV_Target0 = vec4(Hable(c * _ExposureAdjustment * 2.0) / Hable(vec3(11.2)), color.a);
#elif defined(PHOTOGRAPHIC)
    SV_Target0 = vec4(1.0 - exp(-c * _ExposureAdjustment), color.a);
#elif defined(HEJL)
    vec3 x = max(c * _ExposureAdjustment - 0.004, 0.0);
    SV_Target0 = vec4(x * (6.2 * x + 0.5) / (x * (6.2 * x + 1.7) + 0.06), color.a);
#elif defined(CURVE)
    float mapped = texture(_Curve, vec2(clamp(l * _RangeScale, 0.0, 1.0), 0.5)).r;
    SV_Target0 = vec4(c * (mapped / max(l, 0.0001)), color.a);
#elif defined(LOG)
    SV_Target0 = vec4(log(l + 0.0001), l, 0.0, 1.0);
#elif defined(REDUCE)
    vec2 d = _MainTex_TexelSize.xy * 0.5;
    SV_Target0 = (texture(_MainTex, uv + vec2(-d.x, -d.y)) + texture(_MainTex, uv + vec2(d.x, -d.y)) +
                  texture(_MainTex, uv + vec2(-d.x, d.y)) + texture(_MainTex, uv + vec2(d.x, d.y))) * 0.25;
#elif defined(FIRST)
    SV_Target0 = vec4(color.rg, 0.0, 1.0);
#elif defined(ADAPT)
    SV_Target0 = vec4(color.rg, 0.0, clamp(0.0125 * _AdaptionSpeed, 0.0, 1.0));
#elif defined(ADAPTIVE_REINHARD) || defined(ADAPTIVE_PHOTO)
    float a = exp(texture(_SmallTex, vec2(0.5)).r);
#if defined(ADAPTIVE_REINHARD)
    float s = _HdrParams.x * l / a;
    SV_Target0 = vec4(c * ((s * (1.0 + s / _HdrParams.w) / (1.0 + s)) / max(l, 0.0001)), color.a);
#else
    SV_Target0 = vec4(1.0 - exp(-c * _HdrParams.x / a), color.a);
#endif
#else
    SV_Target0 = color;
#endif
}
#endif
