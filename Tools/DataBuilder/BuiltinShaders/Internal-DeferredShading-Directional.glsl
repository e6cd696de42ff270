#version 300 es
// A directional light without a cookie in the deferred shading path
// (Internal-DeferredShading.shader): the geometry buffer's albedo times the
// light's colour and the cosine to the normal, with SHADOWS_SCREEN times the
// collected mask at the pixel, added to the lighting target. It needs no
// surface position.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
in highp vec4 in_POSITION0;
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
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform mediump sampler2D _CameraGBufferTexture0;
uniform mediump sampler2D _CameraGBufferTexture2;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#ifdef SHADOWS_SCREEN
    atten = texture(_ShadowMapTexture, uv).r;
#endif
    vec3 light = _LightColor.rgb * (max(0.0, dot(n, -_LightDir.xyz)) * atten);
    SV_Target0 = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
