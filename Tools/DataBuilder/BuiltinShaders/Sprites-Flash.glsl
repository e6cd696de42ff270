#version 300 es
// Sprites with a flash: the sprite texture times the vertex colour, the
// material tint and the renderer colour, its colour then blended towards
// _FlashColor by _FlashAmount (alpha kept); _Flip mirrors the quad in x and y.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
uniform mediump vec4 _Color;
uniform mediump vec4 _RendererColor;
uniform highp vec4 _Flip;
in highp vec4 in_POSITION0;
in mediump vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out mediump vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    highp vec4 position = vec4(in_POSITION0.xy * _Flip.xy, in_POSITION0.zw);
    highp vec4 world = hlslcc_mtx4x4dorod_ObjectToWorld[0] * position.xxxx;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[1] * position.yyyy + world;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[2] * position.zzzz + world;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[3] * position.wwww + world;
    highp vec4 clip = hlslcc_mtx4x4dorod_MatrixVP[0] * world.xxxx;
    clip = hlslcc_mtx4x4dorod_MatrixVP[1] * world.yyyy + clip;
    clip = hlslcc_mtx4x4dorod_MatrixVP[2] * world.zzzz + clip;
    gl_Position = hlslcc_mtx4x4dorod_MatrixVP[3] * world.wwww + clip;
    vs_COLOR0 = in_COLOR0 * _Color * _RendererColor;
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform mediump vec4 _FlashColor;
uniform mediump float _FlashAmount;
in mediump vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec4 colour = texture(_MainTex, vs_TEXCOORD0) * vs_COLOR0;
    SV_Target0 = vec4(mix(colour.rgb, _FlashColor.rgb, _FlashAmount), colour.a);
}
#endif
