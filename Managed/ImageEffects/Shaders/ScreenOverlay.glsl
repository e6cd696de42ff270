#version 300 es
// The screen overlay: _Overlay at the coordinates turned by _UV_Transform
// (a 2 x 2 matrix, rows xy and zw), blended by _Intensity: 0 added, 1
// screen, 2 multiplied, 3 overlay (multiply below half, screen above),
// 4 over the image by its alpha.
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
uniform lowp sampler2D _Overlay;
uniform highp vec4 _UV_Transform;
uniform highp float _Intensity;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec2 uv = vs_TEXCOORD0;
    vec4 color = texture(_MainTex, uv);
    vec2 overlayUV = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
    vec4 o = texture(_Overlay, overlayUV);
#if defined(ADD)
    vec3 blended = color.rgb + o.rgb * _Intensity;
#elif defined(SCREEN)
    vec3 blended = 1.0 - (1.0 - color.rgb) * (1.0 - o.rgb * _Intensity);
#elif defined(MULTIPLY)
    vec3 blended = mix(color.rgb, color.rgb * o.rgb, _Intensity);
#elif defined(OVERLAY)
    vec3 low = 2.0 * color.rgb * o.rgb;
    vec3 high = 1.0 - 2.0 * (1.0 - color.rgb) * (1.0 - o.rgb);
    vec3 blended = mix(color.rgb, mix(low, high, step(0.5, color.rgb)), _Intensity);
#else
    vec3 blended = mix(color.rgb, o.rgb, o.a * _Intensity);
#endif
    SV_Target0 = vec4(clamp(blended, 0.0, 1.0), color.a);
}
#endif
