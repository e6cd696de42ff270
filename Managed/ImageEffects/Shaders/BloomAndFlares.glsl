#version 300 es
// The older bloom with flares: the bright pass, the flare vignette, the
// one-dimensional blur, the additive add and the streak passes.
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
uniform highp vec4 _Threshold;
uniform highp float _AlphaMaskWeight;
uniform highp float _Amount;
uniform highp vec4 _Offsets;
uniform highp float _Intensity;
uniform highp vec4 _TintColor;
uniform highp float _StretchWidth;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec2 uv = vs_TEXCOORD0;
#if defined(BRIGHT_PASS)
    // What is above the threshold, rescaled by _Threshold.y, masked by the
    // source alpha as far as _AlphaMaskWeight says.
    vec4 color = texture(_MainTex, uv);
    float mask = mix(1.0, color.a, _AlphaMaskWeight);
    SV_Target0 = vec4(max(color.rgb - _Threshold.x, vec3(0.0)) * _Threshold.y * mask, 1.0);
#elif defined(VIGNETTE)
    // The image darkened towards its edges: 1 at the centre, 1 - _Amount at
    // the corners.
    vec2 d = (uv - 0.5) * 2.0;
    float falloff = clamp(1.0 - dot(d, d) * 0.5 * _Amount, 0.0, 1.0);
    SV_Target0 = texture(_MainTex, uv) * falloff;
#elif defined(SEPARABLE_BLUR)
    // Seven taps along _Offsets (texture units), weights 1 2 3 4 3 2 1 of 16.
    vec2 o = _Offsets.xy;
    vec4 sum = texture(_MainTex, uv) * 4.0;
    sum += (texture(_MainTex, uv - o) + texture(_MainTex, uv + o)) * 3.0;
    sum += (texture(_MainTex, uv - 2.0 * o) + texture(_MainTex, uv + 2.0 * o)) * 2.0;
    sum += texture(_MainTex, uv - 3.0 * o) + texture(_MainTex, uv + 3.0 * o);
    SV_Target0 = sum * 0.0625;
#elif defined(ADD_INTO)
    // Blended onto the target's contents.
    SV_Target0 = texture(_MainTex, uv) * _Intensity;
#elif defined(STREAK_STRETCH)
    // The brightest of seven taps along the streak, _StretchWidth steps of
    // _Offsets.x apart at the far ends.
    vec2 step_ = vec2(_Offsets.x * _StretchWidth / 3.0, 0.0);
    vec4 color = texture(_MainTex, uv);
    for (int i = 1; i <= 3; ++i)
    {
        color = max(color, texture(_MainTex, uv - step_ * float(i)));
        color = max(color, texture(_MainTex, uv + step_ * float(i)));
    }
    SV_Target0 = color;
#elif defined(STREAK_THRESHOLD)
    // The streak's bright pass, tinted.
    vec4 color = texture(_MainTex, uv);
    SV_Target0 = vec4(max(color.rgb - _Threshold.x, vec3(0.0)) * _Threshold.y, 1.0) * _TintColor;
#elif defined(STREAK_SOFTEN)
    // A soft five-tap cross of one texel.
    vec2 t = _MainTex_TexelSize.xy;
    vec4 sum = texture(_MainTex, uv) * 0.5;
    sum += (texture(_MainTex, uv + vec2(t.x, 0.0)) + texture(_MainTex, uv - vec2(t.x, 0.0)) +
            texture(_MainTex, uv + vec2(0.0, t.y)) + texture(_MainTex, uv - vec2(0.0, t.y))) * 0.125;
    SV_Target0 = sum;
#else
    SV_Target0 = texture(_MainTex, uv);
#endif
}
#endif
