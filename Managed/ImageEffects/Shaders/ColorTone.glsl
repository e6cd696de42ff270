#version 300 es
// Grayscale and sepia. Grayscale: the luminance l = 0.299 r + 0.587 g +
// 0.114 b plus _RampOffset, clamped, times _RampTex at (l, 0.5) (white
// without a ramp: plain grey). Sepia: the colour through the sepia matrix
// (rows 0.393 0.769 0.189, 0.349 0.686 0.168, 0.272 0.534 0.131).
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
uniform lowp sampler2D _RampTex;
uniform highp float _RampOffset;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec4 color = texture(_MainTex, vs_TEXCOORD0);
#if defined(SEPIA)
    vec3 sepia = vec3(dot(color.rgb, vec3(0.393, 0.769, 0.189)), dot(color.rgb, vec3(0.349, 0.686, 0.168)),
                      dot(color.rgb, vec3(0.272, 0.534, 0.131)));
    SV_Target0 = vec4(clamp(sepia, 0.0, 1.0), color.a);
#else
    float l = clamp(dot(color.rgb, vec3(0.299, 0.587, 0.114)) + _RampOffset, 0.0, 1.0);
    SV_Target0 = vec4(vec3(l) * texture(_RampTex, vec2(l, 0.5)).rgb, color.a);
#endif
}
#endif
