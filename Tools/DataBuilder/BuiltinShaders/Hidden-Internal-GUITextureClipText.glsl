#version 300 es
// GUI text under the GUI clip area: the vertex colour times _Color, the
// alpha the font texture's, masked by the clip texture.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
uniform vec4 hlslcc_mtx4x4dorod_GUIClipTextureMatrix[4];
in highp vec4 in_POSITION0;
in mediump vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out mediump vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
out highp vec2 vs_TEXCOORD1;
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
    // The clip texture coordinate of the position in GUI space.
    highp vec4 clipUV = hlslcc_mtx4x4dorod_GUIClipTextureMatrix[0] * world.xxxx;
    clipUV = hlslcc_mtx4x4dorod_GUIClipTextureMatrix[1] * world.yyyy + clipUV;
    clipUV = hlslcc_mtx4x4dorod_GUIClipTextureMatrix[3] + clipUV;
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0;
    vs_TEXCOORD1 = clipUV.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
uniform mediump vec4 _Color;
in mediump vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
in highp vec2 vs_TEXCOORD1;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec4 color = vs_COLOR0 * _Color;
    color.a *= texture(_MainTex, vs_TEXCOORD0).a * texture(_GUIClipTexture, vs_TEXCOORD1).a;
    SV_Target0 = color;
}
#endif
