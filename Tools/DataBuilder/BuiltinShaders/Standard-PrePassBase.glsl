#version 300 es
// The lit material's base pass of the legacy deferred path
// (Standard.shader): the world normal into the normals texture as
// n x 0.5 + 0.5, no specular (alpha 0).
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_WorldToObject[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_TEXCOORD1;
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
    vs_TEXCOORD1 = vec3(dot(in_NORMAL0, hlslcc_mtx4x4dorod_WorldToObject[0].xyz),
                        dot(in_NORMAL0, hlslcc_mtx4x4dorod_WorldToObject[1].xyz),
                        dot(in_NORMAL0, hlslcc_mtx4x4dorod_WorldToObject[2].xyz));
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 vs_TEXCOORD1;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(normalize(vs_TEXCOORD1) * 0.5 + 0.5, 0.0);
}
#endif
