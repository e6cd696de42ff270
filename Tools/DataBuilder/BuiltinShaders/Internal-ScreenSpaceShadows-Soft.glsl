#version 300 es
// The collection of a cascaded directional shadow map into a screen-space
// mask (Internal-ScreenSpaceShadows.shader) with a 3 x 3 percentage-closer
// filter of the shadow map's texels (the mask as the hard collection's).
// The quad's second texture coordinate is the view-space ray to the far
// plane (z forward); the camera depth texture's linear depth along it gives
// the view point, the camera-to-world matrix its world point. The cascade is
// the first split sphere holding the point (SHADOWS_SPLIT_SPHERES) or the
// split interval holding its view depth; SHADOWS_SINGLE_CASCADE takes the
// first. The mask is mix(_LightShadowData.x, 1, lit), faded out towards the
// shadow distance (_LightShadowData.zw over the view depth, or over the
// distance to dorod_ShadowFadeCenterAndType.xyz when its w is 1); points in
// no cascade are lit.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
in highp vec3 in_TEXCOORD1;
out highp vec2 vs_TEXCOORD0;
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
    vs_TEXCOORD0 = in_TEXCOORD0;
    vs_TEXCOORD1 = in_TEXCOORD1;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _LightShadowData;
uniform highp vec4 dorod_ShadowFadeCenterAndType;
uniform vec4 hlslcc_mtx4x4dorod_CameraToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_WorldToShadow0[4];
#ifndef SHADOWS_SINGLE_CASCADE
uniform vec4 hlslcc_mtx4x4dorod_WorldToShadow1[4];
uniform vec4 hlslcc_mtx4x4dorod_WorldToShadow2[4];
uniform vec4 hlslcc_mtx4x4dorod_WorldToShadow3[4];
#ifdef SHADOWS_SPLIT_SPHERES
uniform highp vec4 dorod_ShadowSplitSpheres0;
uniform highp vec4 dorod_ShadowSplitSpheres1;
uniform highp vec4 dorod_ShadowSplitSpheres2;
uniform highp vec4 dorod_ShadowSplitSpheres3;
uniform highp vec4 dorod_ShadowSplitSqRadii;
#else
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
#endif
#endif
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_TEXCOORD1;
layout(location = 0) out highp vec4 SV_Target0;
vec3 ShadowCoord(vec4 m[4], vec3 p)
{
    vec4 q = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
    return q.xyz;
}
void main()
{
    float depth = texture(_CameraDepthTexture, vs_TEXCOORD0).r;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec3 view = vs_TEXCOORD1 * linear01;
    float eyeDepth = vs_TEXCOORD1.z * linear01;
    vec3 world = hlslcc_mtx4x4dorod_CameraToWorld[0].xyz * view.x + hlslcc_mtx4x4dorod_CameraToWorld[1].xyz * view.y +
                 hlslcc_mtx4x4dorod_CameraToWorld[2].xyz * view.z + hlslcc_mtx4x4dorod_CameraToWorld[3].xyz;
#ifdef SHADOWS_SINGLE_CASCADE
    vec4 weights = vec4(1.0, 0.0, 0.0, 0.0);
#else
#ifdef SHADOWS_SPLIT_SPHERES
    vec3 d0 = world - dorod_ShadowSplitSpheres0.xyz;
    vec3 d1 = world - dorod_ShadowSplitSpheres1.xyz;
    vec3 d2 = world - dorod_ShadowSplitSpheres2.xyz;
    vec3 d3 = world - dorod_ShadowSplitSpheres3.xyz;
    vec4 weights = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), dorod_ShadowSplitSqRadii));
    weights.yzw = clamp(weights.yzw - weights.xyz, 0.0, 1.0);
#else
    vec4 weights = vec4(greaterThanEqual(vec4(eyeDepth), _LightSplitsNear)) *
                   vec4(lessThan(vec4(eyeDepth), _LightSplitsFar));
#endif
#endif
    vec3 coord = ShadowCoord(hlslcc_mtx4x4dorod_WorldToShadow0, world) * weights.x;
#ifndef SHADOWS_SINGLE_CASCADE
    coord += ShadowCoord(hlslcc_mtx4x4dorod_WorldToShadow1, world) * weights.y;
    coord += ShadowCoord(hlslcc_mtx4x4dorod_WorldToShadow2, world) * weights.z;
    coord += ShadowCoord(hlslcc_mtx4x4dorod_WorldToShadow3, world) * weights.w;
#endif
    float lit = 1.0;
    if (dot(weights, vec4(1.0)) > 0.0)
    {
        vec2 texel = 1.0 / vec2(textureSize(_ShadowMapTexture, 0));
        lit = 0.0;
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x)
                lit += texture(_ShadowMapTexture, vec3(coord.xy + vec2(x, y) * texel, coord.z));
        lit *= 1.0 / 9.0;
    }
    float shadow = mix(_LightShadowData.x, 1.0, lit);
    float fadeDistance = dorod_ShadowFadeCenterAndType.w > 0.5 ? distance(world, dorod_ShadowFadeCenterAndType.xyz)
                                                               : eyeDepth;
    float fade = clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    SV_Target0 = vec4(clamp(shadow + fade, 0.0, 1.0));
}
#endif
