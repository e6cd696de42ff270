#version 300 es
// View-space normal in xy (stereographic, scaled by 1 / 1.7777) and linear
// 0..1 depth split over zw; the background (depth at the far plane) keeps
// (0.5, 0.5, 1, 1), the texture's clear value.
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
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraGBufferTexture2;
uniform highp vec4 _ZBufferParams;
uniform vec4 hlslcc_mtx4x4dorod_WorldToCamera[4];
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp float depth = texture(_CameraDepthTexture, vs_TEXCOORD0).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    if (linear01 >= 0.99999)
    {
        SV_Target0 = vec4(0.5, 0.5, 1.0, 1.0);
        return;
    }
    highp vec3 worldNormal = texture(_CameraGBufferTexture2, vs_TEXCOORD0).xyz * 2.0 - 1.0;
    highp vec3 viewNormal = hlslcc_mtx4x4dorod_WorldToCamera[0].xyz * worldNormal.x +
                            hlslcc_mtx4x4dorod_WorldToCamera[1].xyz * worldNormal.y +
                            hlslcc_mtx4x4dorod_WorldToCamera[2].xyz * worldNormal.z;
    viewNormal = normalize(viewNormal);
    highp vec2 encoded = viewNormal.xy / (viewNormal.z + 1.0) / 1.7777 * 0.5 + 0.5;
    highp vec2 depthRG = vec2(1.0, 255.0) * linear01;
    depthRG = fract(depthRG);
    depthRG.x -= depthRG.y / 255.0;
    SV_Target0 = vec4(encoded, depthRG);
}
#endif
