#version 300 es
// A colour looked up in the cube _ClutTex: the colour scaled by _Scale
// ((s - 1) / s) and moved by _Offset (1 / 2s) lands on texel centres at 0
// and 1; pass 1 looks up a linear-space colour in gamma space.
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
uniform lowp sampler3D _ClutTex;
uniform highp float _Scale;
uniform highp float _Offset;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec4 color = texture(_MainTex, vs_TEXCOORD0);
#ifdef LINEAR_SPACE
    // The cube holds gamma-space colours: look up in gamma space.
    vec3 gamma = sqrt(clamp(color.rgb, 0.0, 1.0));
    vec3 looked = texture(_ClutTex, gamma * _Scale + _Offset).rgb;
    SV_Target0 = vec4(looked * looked, color.a);
#else
    SV_Target0 = vec4(texture(_ClutTex, clamp(color.rgb, 0.0, 1.0) * _Scale + _Offset).rgb, color.a);
#endif
}
#endif
