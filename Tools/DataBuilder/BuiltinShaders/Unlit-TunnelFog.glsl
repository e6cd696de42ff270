#version 300 es
// The tunnel's surfaces: the texture times the material tint, faded into the
// fog colour by the view depth under exponential fog.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp float vs_TEXCOORD1;
void main()
{
    highp vec4 world = hlslcc_mtx4x4dorod_ObjectToWorld[0] * in_POSITION0.xxxx;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[1] * in_POSITION0.yyyy + world;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[2] * in_POSITION0.zzzz + world;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[3] * in_POSITION0.wwww + world;
    highp vec4 clip = hlslcc_mtx4x4dorod_MatrixVP[0] * world.xxxx;
    clip = hlslcc_mtx4x4dorod_MatrixVP[1] * world.yyyy + clip;
    clip = hlslcc_mtx4x4dorod_MatrixVP[2] * world.zzzz + clip;
    clip = hlslcc_mtx4x4dorod_MatrixVP[3] * world.wwww + clip;
    gl_Position = clip;
    vs_TEXCOORD0 = in_TEXCOORD0;
    vs_TEXCOORD1 = clip.w;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform vec4 _Color;
#ifdef FOG_EXP
uniform vec4 dorod_FogParams;
uniform vec4 dorod_FogColor;
#endif
in highp vec2 vs_TEXCOORD0;
in highp float vs_TEXCOORD1;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    vec4 colour = texture(_MainTex, vs_TEXCOORD0) * _Color;
#ifdef FOG_EXP
    float fog = clamp(exp2(-dorod_FogParams.y * vs_TEXCOORD1), 0.0, 1.0);
    colour.rgb = mix(dorod_FogColor.rgb, colour.rgb, fog);
#endif
    SV_Target0 = colour;
}
#endif
