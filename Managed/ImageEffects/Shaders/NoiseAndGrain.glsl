#version 300 es
// Filmic grain. GRID passes draw the grain quads (positions 0..1 under the
// orthographic projection): the first coordinates are the corner of one
// texel-sized tile of _NoiseTex, the second the place within the quad; each
// channel reads _NoiseTilingPerChannel texels of the noise across the quad
// from the tile (64 over a quad 64 pixels wide: a texel a pixel; the
// animated ones one texel, moved by _NoiseTime), MONO the red channel for
// all. BLIT passes read a grain target at the image's coordinates.
// COMPOSITE and BLIT add the grain, centred (g x 2 - 1) and times
// _NoisePerChannel, by the strength at the pixel's luminance l: with
// (m, a, b) = _MidGrey.xyz, white = clamp((l - m) a), black = clamp(1 + l b),
// mid = 1 - white - black, strength = _NoiseAmount . (mid, black, white).
// Without COMPOSITE the grain itself is written.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
#if defined(GRID)
in highp vec2 in_TEXCOORD1;
out highp vec2 vs_TEXCOORD1;
out highp vec2 vs_SCREEN;
#endif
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
#if defined(GRID)
    vs_TEXCOORD1 = in_TEXCOORD1;
    vs_SCREEN = in_POSITION0.xy;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _NoiseTex;
uniform highp vec4 _NoisePerChannel;
uniform highp vec4 _NoiseTilingPerChannel;
uniform highp vec4 _MidGrey;
uniform highp vec4 _NoiseAmount;
uniform highp float _NoiseTime;
in highp vec2 vs_TEXCOORD0;
#if defined(GRID)
in highp vec2 vs_TEXCOORD1;
in highp vec2 vs_SCREEN;
#endif
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
#if defined(GRID)
    vec2 texel = 1.0 / vec2(textureSize(_NoiseTex, 0));
#if defined(ANIMATED)
    vec2 at = vs_TEXCOORD0 + vs_TEXCOORD1 * texel + fract(_NoiseTime * vec2(0.6180340, 0.3819660));
    vec3 grain = texture(_NoiseTex, at).rgb;
#else
    vec3 tiles = _NoiseTilingPerChannel.xyz;
    vec3 grain = vec3(texture(_NoiseTex, vs_TEXCOORD0 + vs_TEXCOORD1 * tiles.x * texel).r,
                      texture(_NoiseTex, vs_TEXCOORD0 + vs_TEXCOORD1 * tiles.y * texel).g,
                      texture(_NoiseTex, vs_TEXCOORD0 + vs_TEXCOORD1 * tiles.z * texel).b);
#endif
#if defined(MONO)
    grain = grain.rrr;
#endif
    vec2 uv = vs_SCREEN;
#else
    vec3 grain = texture(_NoiseTex, vs_TEXCOORD0).rgb;
    vec2 uv = vs_TEXCOORD0;
#endif
#if defined(COMPOSITE) || !defined(GRID)
    vec4 color = texture(_MainTex, uv);
    float l = dot(color.rgb, vec3(0.22, 0.707, 0.071));
    float white = clamp((l - _MidGrey.x) * _MidGrey.y, 0.0, 1.0);
    float black = clamp(1.0 + l * _MidGrey.z, 0.0, 1.0);
    float mid = 1.0 - white - black;
    float strength = dot(_NoiseAmount.xyz, vec3(mid, black, white));
    SV_Target0 = vec4(clamp(color.rgb + (grain * 2.0 - 1.0) * _NoisePerChannel.xyz * strength, 0.0, 1.0), color.a);
#else
    SV_Target0 = vec4(grain, 1.0);
#endif
}
#endif
