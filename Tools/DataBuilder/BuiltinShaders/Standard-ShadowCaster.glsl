#version 300 es
// The lit material's shadow-caster pass (Standard.shader). The caster is
// moved along its world normal n by dorod_LightShadowBias.z scaled by the
// sine of the angle between n and the light direction l (normal bias), then
// its clip depth by dorod_LightShadowBias.x / w;
// with dorod_LightShadowBias.y = 1 (directional lights) casters in front of
// the near plane are flattened onto it. Without SHADOWS_CUBE only depth is
// written; with it (point lights) the colour holds the distance to the light
// scaled by 1 / range (_LightPositionRange.w) plus the bias.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_WorldToObject[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 dorod_LightShadowBias;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_TEXCOORD0;
void main()
{
    highp vec4 world = hlslcc_mtx4x4dorod_ObjectToWorld[0] * in_POSITION0.xxxx;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[1] * in_POSITION0.yyyy + world;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[2] * in_POSITION0.zzzz + world;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[3] * in_POSITION0.wwww + world;
    if (dorod_LightShadowBias.z != 0.0)
    {
        highp vec3 n = normalize(vec3(dot(in_NORMAL0, hlslcc_mtx4x4dorod_WorldToObject[0].xyz),
                                      dot(in_NORMAL0, hlslcc_mtx4x4dorod_WorldToObject[1].xyz),
                                      dot(in_NORMAL0, hlslcc_mtx4x4dorod_WorldToObject[2].xyz)));
        highp vec3 l = normalize(_WorldSpaceLightPos0.xyz - world.xyz * _WorldSpaceLightPos0.w);
        highp float c = dot(n, l);
        highp float s = sqrt(max(0.0, 1.0 - c * c));
        world.xyz -= n * (dorod_LightShadowBias.z * s);
    }
    highp vec4 clip = hlslcc_mtx4x4dorod_MatrixVP[0] * world.xxxx;
    clip = hlslcc_mtx4x4dorod_MatrixVP[1] * world.yyyy + clip;
    clip = hlslcc_mtx4x4dorod_MatrixVP[2] * world.zzzz + clip;
    clip = hlslcc_mtx4x4dorod_MatrixVP[3] * world.wwww + clip;
#ifndef SHADOWS_CUBE
    // The depth bias in clip space over w: a constant depth step for the
    // orthographic maps of directional lights, a shrinking one with the
    // distance for the perspective maps of spot lights (a constant step in
    // normalised depth would push far casters past the far plane).
    clip.z += dorod_LightShadowBias.x / max(clip.w, 1e-6);
    clip.z = mix(clip.z, max(clip.z, -clip.w), dorod_LightShadowBias.y);
#endif
    gl_Position = clip;
    vs_TEXCOORD0 = world.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform vec4 dorod_LightShadowBias;
#endif
in highp vec3 vs_TEXCOORD0;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
#ifdef SHADOWS_CUBE
    float d = length(vs_TEXCOORD0 - _LightPositionRange.xyz) * _LightPositionRange.w + dorod_LightShadowBias.x;
    SV_Target0 = vec4(d);
#else
    SV_Target0 = vec4(0.0);
#endif
}
#endif
