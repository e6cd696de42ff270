#version 300 es
// One light of the deferred shading path over the geometry buffer, as the
// lit material's added pass lights a surface: the albedo (target 0) times
// the light's colour, the cosine to the world normal (target 2), the falloff
// B(d^2 x _LightPos.w) of _LightTextureB0 for point and spot lights, the
// cookie (a spot's q.xy / q.w in front of the light, a point light's cube, a
// directional light's plane) and the shadow term: SHADOWS_SCREEN the
// collected mask at the pixel, SHADOWS_DEPTH a spot light's map (four taps
// with SHADOWS_SOFT), SHADOWS_CUBE a point light's distances, each mixed as
// mix(_LightShadowData.x, 1, lit). The surface's position lies on the way
// from the camera through the drawn point (the light's volume, or the
// full-screen quad's corners with _LightAsQuad), at the depth texture's eye
// depth along the camera's forward axis (dorod_CameraToWorld's z), so that
// it does not depend on the projection the light is drawn with. The light
// is added to the lighting target.
#ifdef POINT
#define DOROD_LOCAL_LIGHT 1
#endif
#ifdef SPOT
#define DOROD_LOCAL_LIGHT 1
#endif
#ifdef POINT_COOKIE
#define DOROD_LOCAL_LIGHT 1
#endif
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
uniform highp float _LightAsQuad;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_TEXCOORD0;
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
    // A full-screen quad brings the world point of its corner on a plane in
    // front of the camera in its normal.
    vs_TEXCOORD0 = _LightAsQuad > 0.5 ? in_NORMAL0 : world.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform mediump sampler2D _CameraGBufferTexture0;
uniform mediump sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp vec4 _WorldSpaceCameraPos;
uniform vec4 hlslcc_mtx4x4dorod_CameraToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_WorldToLight[4];
#ifdef DOROD_LOCAL_LIGHT
uniform highp sampler2D _LightTextureB0;
#endif
#ifdef SPOT
uniform highp sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform highp samplerCube _LightTexture0;
#endif
#ifdef DIRECTIONAL_COOKIE
uniform highp sampler2D _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
uniform highp sampler2DShadow _ShadowMapTexture;
uniform vec4 hlslcc_mtx4x4dorod_WorldToShadow0[4];
uniform highp vec4 _LightShadowData;
#ifdef SHADOWS_SOFT
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#endif
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
#endif
in highp vec3 vs_TEXCOORD0;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).r;
    float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = vs_TEXCOORD0 - _WorldSpaceCameraPos.xyz;
    vec3 p = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / dot(ray, hlslcc_mtx4x4dorod_CameraToWorld[2].xyz));
    vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    vec4 q = hlslcc_mtx4x4dorod_WorldToLight[0] * p.x + hlslcc_mtx4x4dorod_WorldToLight[1] * p.y +
             hlslcc_mtx4x4dorod_WorldToLight[2] * p.z + hlslcc_mtx4x4dorod_WorldToLight[3];
    vec3 l = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DOROD_LOCAL_LIGHT
    vec3 toLight = _LightPos.xyz - p;
    float r2 = dot(toLight, toLight) * _LightPos.w;
    l = toLight;
    atten = texture(_LightTextureB0, vec2(r2, r2)).a;
#endif
#ifdef SPOT
    atten *= (dot(p - _LightPos.xyz, _LightDir.xyz) > 0.0 ? 1.0 : 0.0) * texture(_LightTexture0, q.xy / q.w).a;
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, q.xyz).a;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, q.xy).a;
#endif
#ifdef SHADOWS_SCREEN
    atten *= texture(_ShadowMapTexture, uv).r;
#endif
#ifdef SHADOWS_DEPTH
    vec4 s = hlslcc_mtx4x4dorod_WorldToShadow0[0] * p.x + hlslcc_mtx4x4dorod_WorldToShadow0[1] * p.y +
             hlslcc_mtx4x4dorod_WorldToShadow0[2] * p.z + hlslcc_mtx4x4dorod_WorldToShadow0[3];
    vec3 coord = s.xyz / s.w;
#ifdef SHADOWS_SOFT
    float lit = 0.25 * (texture(_ShadowMapTexture, coord + vec3(_ShadowOffsets0.xy, 0.0)) +
                        texture(_ShadowMapTexture, coord + vec3(_ShadowOffsets1.xy, 0.0)) +
                        texture(_ShadowMapTexture, coord + vec3(_ShadowOffsets2.xy, 0.0)) +
                        texture(_ShadowMapTexture, coord + vec3(_ShadowOffsets3.xy, 0.0)));
#else
    float lit = texture(_ShadowMapTexture, coord);
#endif
    atten *= mix(_LightShadowData.x, 1.0, lit);
#endif
#ifdef SHADOWS_CUBE
    vec3 away = p - _LightPositionRange.xyz;
    float distance01 = length(away) * _LightPositionRange.w;
#ifdef SHADOWS_SOFT
    const float k = 0.0078125;
    float lit = 0.25 * (step(distance01, texture(_ShadowMapTexture, away + vec3(k, k, k)).r) +
                        step(distance01, texture(_ShadowMapTexture, away + vec3(-k, -k, k)).r) +
                        step(distance01, texture(_ShadowMapTexture, away + vec3(-k, k, -k)).r) +
                        step(distance01, texture(_ShadowMapTexture, away + vec3(k, -k, -k)).r));
#else
    float lit = step(distance01, texture(_ShadowMapTexture, away).r);
#endif
    atten *= mix(_LightShadowData.x, 1.0, lit);
#endif
    vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    vec3 light = _LightColor.rgb * (max(0.0, dot(n, normalize(l))) * atten);
    SV_Target0 = vec4(albedo * light, 1.0);
}
#endif
