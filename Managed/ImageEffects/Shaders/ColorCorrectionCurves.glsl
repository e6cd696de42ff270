#version 300 es
// Curves and saturation: each channel through its row of the 256 x 4 curve
// lookup (_RgbTex, rows 0 to 2), then mixed with its luminance by
// _Saturation.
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
uniform lowp sampler2D _RgbTex;
uniform highp float _Saturation;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
// Column c * 255 of a curve row, read without filtering.
float Curve(float c, int row)
{
    return texelFetch(_RgbTex, ivec2(int(clamp(c, 0.0, 1.0) * 255.0 + 0.5), row), 0).r;
}
void main()
{
    vec4 color = texture(_MainTex, vs_TEXCOORD0);
    vec3 mapped = vec3(Curve(color.r, 0), Curve(color.g, 1), Curve(color.b, 2));
    float luminance = dot(mapped, vec3(0.22, 0.707, 0.071));
    SV_Target0 = vec4(mix(vec3(luminance), mapped, _Saturation), color.a);
}
#endif
