#version 300 es
// The older depth of field: the circles of confusion into alpha, the
// downsample, the weighted blurs, the defocus mix, the compositions, the
// focus display, the bokeh points and their accumulation. The curves come
// as multipliers in _CurveParams (x near, y far), the focal range's half in
// z and the focal depth in w.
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _CurveParams;
uniform highp vec4 _InvRenderTargetSize;
uniform highp vec4 _ThresholdParams;
uniform highp float _ForegroundBlurExtrude;
uniform lowp sampler2D _TapLowBackground;
uniform lowp sampler2D _TapLowForeground;
uniform lowp sampler2D _TapMedium;
uniform lowp sampler2D _TapLow;
uniform lowp sampler2D _TapHigh;
uniform highp vec4 _Offsets;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
float Depth01(vec2 uv)
{
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).r + _ZBufferParams.y);
}
// Behind the focal range, 0 to 1 over 1 / _CurveParams.y.
float FarCircle(float depth)
{
    return clamp((depth - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0);
}
// In front of it, 0 to 1 over 1 / _CurveParams.x.
float NearCircle(float depth)
{
    return clamp((_CurveParams.w - _CurveParams.z - depth) * _CurveParams.x, 0.0, 1.0);
}
float Luminance(vec3 c)
{
    return dot(c, vec3(0.22, 0.707, 0.071));
}
// Seven taps along _Offsets.xy (texture units), the colours weighted by
// their circles (1 2 3 4 3 2 1 besides); the circle averaged, or the widest
// kept when spread.
vec4 CircleBlur(vec2 uv, bool spread)
{
    vec3 sum = vec3(0.0);
    float total = 0.0;
    float circle = 0.0;
    float widest = 0.0;
    for (int i = -3; i <= 3; ++i)
    {
        vec4 tap = texture(_MainTex, uv + _Offsets.xy * float(i));
        float w = float(4 - abs(i));
        float cw = w * max(tap.a, 0.01);
        sum += tap.rgb * cw;
        total += cw;
        circle += tap.a * w;
        widest = max(widest, tap.a);
    }
    return vec4(sum / total, spread ? widest : circle / 16.0);
}
void main()
{
    vec2 uv = vs_TEXCOORD0;
#if defined(BACKGROUND_CIRCLE)
    SV_Target0 = vec4(0.0, 0.0, 0.0, FarCircle(Depth01(uv)));
#elif defined(FOREGROUND_CIRCLE)
    // The foreground's circle, extruded, with the composited colour.
    SV_Target0 = vec4(texture(_MainTex, uv).rgb, clamp(NearCircle(Depth01(uv)) * _ForegroundBlurExtrude, 0.0, 1.0));
#elif defined(DOWNSAMPLE)
    vec2 t = _InvRenderTargetSize.xy * 0.25;
    SV_Target0 = (texture(_MainTex, uv + vec2(-t.x, -t.y)) + texture(_MainTex, uv + vec2(t.x, -t.y)) +
                  texture(_MainTex, uv + vec2(-t.x, t.y)) + texture(_MainTex, uv + vec2(t.x, t.y))) * 0.25;
#elif defined(BACKGROUND_COMPOSE)
    vec4 sharp = texture(_MainTex, uv);
    SV_Target0 = vec4(mix(sharp.rgb, texture(_TapLowBackground, uv).rgb, sharp.a), sharp.a);
#elif defined(FOREGROUND_COMPOSE)
    vec4 sharp = texture(_MainTex, uv);
    vec4 low = texture(_TapLowForeground, uv);
    SV_Target0 = vec4(mix(sharp.rgb, low.rgb, max(sharp.a, low.a)), sharp.a);
#elif defined(SHOW_BACKGROUND)
    vec4 sharp = texture(_MainTex, uv);
    SV_Target0 = vec4(mix(sharp.rgb, vec3(1.0, 0.0, 0.0), sharp.a * 0.5), 1.0);
#elif defined(SHOW_FOREGROUND)
    vec4 sharp = texture(_MainTex, uv);
    SV_Target0 = vec4(mix(sharp.rgb, vec3(0.0, 1.0, 0.0), sharp.a * 0.5), 1.0);
#elif defined(BOKEH_POINTS)
    // A bright pixel out of focus that stands out from its neighbours by
    // more than _ThresholdParams.x: its colour and circle; else nothing.
    vec4 c = texture(_MainTex, uv);
    vec2 t = _MainTex_TexelSize.xy;
    vec3 around = (texture(_MainTex, uv + vec2(t.x, 0.0)).rgb + texture(_MainTex, uv - vec2(t.x, 0.0)).rgb +
                   texture(_MainTex, uv + vec2(0.0, t.y)).rgb + texture(_MainTex, uv - vec2(0.0, t.y)).rgb) * 0.25;
    float lum = Luminance(c.rgb);
    bool bright = lum > _ThresholdParams.y && lum - Luminance(around) > _ThresholdParams.x && c.a > 0.0;
    SV_Target0 = bright ? vec4(c.rgb, c.a) : vec4(0.0);
#elif defined(BLUR_BACKGROUND)
    SV_Target0 = CircleBlur(uv, false);
#elif defined(BLUR_FOREGROUND)
    vec4 blurred = CircleBlur(uv, true);
    SV_Target0 = vec4(blurred.rgb, max(blurred.a, texture(_TapHigh, uv).a));
#elif defined(DEFOCUS_MIX)
    // The low and medium blurs mixed by the medium circle: wide circles take
    // the low (wider) blur.
    vec4 medium = texture(_TapMedium, uv);
    vec4 low = texture(_TapLow, uv);
    SV_Target0 = vec4(mix(medium.rgb, low.rgb, clamp(medium.a * 2.0 - 0.5, 0.0, 1.0)), medium.a);
#else
    SV_Target0 = texture(_MainTex, uv);
#endif
}
#endif
