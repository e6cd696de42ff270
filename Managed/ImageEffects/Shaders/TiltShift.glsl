#version 300 es
// Tilt shift. The blur's strength at a pixel: TILT |2 v - 1| (away from the
// middle band), IRIS the distance from the centre over the half-diagonal
// unit (|2 uv - 1|), each times _BlurArea and clamped to 0..1. BLUR passes
// average TAPS taps on a disc of _BlurSize x strength texels round the
// pixel (TAPS 4, 8 or 12 by quality). COMPOSE (TILT strength) mixes the
// image towards _Blurred by it; COPY copies.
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
uniform lowp sampler2D _Blurred;
uniform highp vec4 _MainTex_TexelSize;
uniform highp float _BlurSize;
uniform highp float _BlurArea;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
#if defined(PREVIEW)
#define TAPS 4
#elif defined(NORMAL)
#define TAPS 8
#else
#define TAPS 12
#endif
float Strength(vec2 uv)
{
#if defined(IRIS)
    return clamp(length(uv * 2.0 - 1.0) * _BlurArea, 0.0, 1.0);
#else
    return clamp(abs(uv.y * 2.0 - 1.0) * _BlurArea, 0.0, 1.0);
#endif
}
void main()
{
    vec2 uv = vs_TEXCOORD0;
#if defined(BLUR)
    float reach = _BlurSize * Strength(uv);
    vec4 sum = texture(_MainTex, uv);
    for (int i = 0; i < TAPS; ++i)
    {
        float angle = float(i) * 6.2831853 / float(TAPS);
        float ring = (i % 2 == 0) ? 1.0 : 0.5;
        sum += texture(_MainTex, uv + vec2(cos(angle), sin(angle)) * ring * reach * _MainTex_TexelSize.xy);
    }
    SV_Target0 = sum / float(TAPS + 1);
#elif defined(COMPOSE)
    SV_Target0 = mix(texture(_MainTex, uv), texture(_Blurred, uv), Strength(uv));
#else
    SV_Target0 = texture(_MainTex, uv);
#endif
}
#endif
