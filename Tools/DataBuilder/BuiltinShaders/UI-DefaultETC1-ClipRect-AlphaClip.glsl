#version 300 es
// UI graphics: the main texture (alpha from _AlphaTex) plus the sample add,
// times the vertex colour and the material colour;
// fragments outside _ClipRect are dropped, and fragments
// of alpha below 0.001 (those outside too) discarded.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
uniform mediump vec4 _Color;
in highp vec4 in_POSITION0;
in mediump vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out mediump vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
out highp vec4 vs_TEXCOORD1;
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
    vs_COLOR0 = in_COLOR0 * _Color;
    vs_TEXCOORD0 = in_TEXCOORD0;
    vs_TEXCOORD1 = in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _AlphaTex;
uniform mediump vec4 _TextureSampleAdd;
uniform highp vec4 _ClipRect;
in mediump vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
in highp vec4 vs_TEXCOORD1;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec4 colour = texture(_MainTex, vs_TEXCOORD0);
    colour.a = texture(_AlphaTex, vs_TEXCOORD0).r;
    colour = (colour + _TextureSampleAdd) * vs_COLOR0;
    highp vec2 inside = step(_ClipRect.xy, vs_TEXCOORD1.xy) * step(vs_TEXCOORD1.xy, _ClipRect.zw);
    colour.a *= inside.x * inside.y;
    if (colour.a < 0.001)
        discard;
    SV_Target0 = colour;
}
#endif
