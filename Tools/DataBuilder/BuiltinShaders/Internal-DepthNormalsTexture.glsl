#version 300 es
// The view-space normal (stereographic, scaled by 1 / 1.7777) and the linear
// 0..1 depth split over two channels.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixV[4];
uniform highp vec4 _ProjectionParams;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec4 vs_NORMALDEPTH;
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
    highp vec3 worldNormal = hlslcc_mtx4x4dorod_ObjectToWorld[0].xyz * in_NORMAL0.x +
                             hlslcc_mtx4x4dorod_ObjectToWorld[1].xyz * in_NORMAL0.y +
                             hlslcc_mtx4x4dorod_ObjectToWorld[2].xyz * in_NORMAL0.z;
    highp vec3 viewNormal = hlslcc_mtx4x4dorod_MatrixV[0].xyz * worldNormal.x +
                            hlslcc_mtx4x4dorod_MatrixV[1].xyz * worldNormal.y +
                            hlslcc_mtx4x4dorod_MatrixV[2].xyz * worldNormal.z;
    highp float viewZ = dot(vec4(hlslcc_mtx4x4dorod_MatrixV[0].z, hlslcc_mtx4x4dorod_MatrixV[1].z,
                                 hlslcc_mtx4x4dorod_MatrixV[2].z, hlslcc_mtx4x4dorod_MatrixV[3].z), world);
    vs_NORMALDEPTH = vec4(viewNormal, -viewZ * _ProjectionParams.w);
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec4 vs_NORMALDEPTH;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec3 n = normalize(vs_NORMALDEPTH.xyz);
    highp vec2 encoded = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    highp vec2 depthRG = fract(vec2(1.0, 255.0) * clamp(vs_NORMALDEPTH.w, 0.0, 0.99999));
    depthRG.x -= depthRG.y / 255.0;
    SV_Target0 = vec4(encoded, depthRG);
}
#endif
