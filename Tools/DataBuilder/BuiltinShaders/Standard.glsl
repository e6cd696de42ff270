#version 300 es
// The lit material (Standard.shader): its base pass (the main light, the
// ambient harmonics, the four vertex lights with VERTEXLIGHT_ON, emission and
// fog) and, with one of the light-type keywords, its added pass (one point,
// spot or directional light, with or without a cookie, fading to black in
// fog).
#ifdef POINT
#define DOROD_ADD_PASS 1
#endif
#ifdef SPOT
#define DOROD_ADD_PASS 1
#endif
#ifdef DIRECTIONAL
#define DOROD_ADD_PASS 1
#endif
#ifdef POINT_COOKIE
#define DOROD_ADD_PASS 1
#endif
#ifdef DIRECTIONAL_COOKIE
#define DOROD_ADD_PASS 1
#endif
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_WorldToObject[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
uniform vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_TEXCOORD1;
out highp vec3 vs_TEXCOORD2;
out highp float vs_TEXCOORD3;
#ifdef DYNAMICLIGHTMAP_ON
uniform highp vec4 dorod_DynamicLightmapST;
in highp vec2 in_TEXCOORD1;
out highp vec2 vs_TEXCOORD4;
#endif
void main()
{
    highp vec4 world = hlslcc_mtx4x4dorod_ObjectToWorld[0] * in_POSITION0.xxxx;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[1] * in_POSITION0.yyyy + world;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[2] * in_POSITION0.zzzz + world;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[3] * in_POSITION0.wwww + world;
    highp vec4 clip = hlslcc_mtx4x4dorod_MatrixVP[0] * world.xxxx;
    clip = hlslcc_mtx4x4dorod_MatrixVP[1] * world.yyyy + clip;
    clip = hlslcc_mtx4x4dorod_MatrixVP[2] * world.zzzz + clip;
    clip = hlslcc_mtx4x4dorod_MatrixVP[3] * world.wwww + clip;
    gl_Position = clip;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_TEXCOORD1 = vec3(dot(in_NORMAL0, hlslcc_mtx4x4dorod_WorldToObject[0].xyz),
                        dot(in_NORMAL0, hlslcc_mtx4x4dorod_WorldToObject[1].xyz),
                        dot(in_NORMAL0, hlslcc_mtx4x4dorod_WorldToObject[2].xyz));
    vs_TEXCOORD2 = world.xyz;
    vs_TEXCOORD3 = clip.w;
#ifdef DYNAMICLIGHTMAP_ON
    vs_TEXCOORD4 = in_TEXCOORD1 * dorod_DynamicLightmapST.xy + dorod_DynamicLightmapST.zw;
#endif
}
#endif
#ifdef FRAGMENT
#ifdef DOROD_ADD_PASS
precision highp float;
uniform lowp sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 hlslcc_mtx4x4dorod_WorldToLight[4];
#ifdef POINT
uniform highp sampler2D _LightTextureB0;
#endif
#ifdef SPOT
uniform highp sampler2D _LightTexture0;
uniform highp sampler2D _LightTextureB0;
#endif
#ifdef POINT_COOKIE
uniform highp samplerCube _LightTexture0;
uniform highp sampler2D _LightTextureB0;
#endif
#ifdef DIRECTIONAL_COOKIE
uniform highp sampler2D _LightTexture0;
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
#ifdef FOG_LINEAR
uniform vec4 dorod_FogParams;
#endif
#ifdef FOG_EXP
uniform vec4 dorod_FogParams;
#endif
#ifdef FOG_EXP2
uniform vec4 dorod_FogParams;
#endif
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_TEXCOORD1;
in highp vec3 vs_TEXCOORD2;
in highp float vs_TEXCOORD3;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    vec3 albedo = texture(_MainTex, vs_TEXCOORD0).rgb * _Color.rgb;
    vec3 n = normalize(vs_TEXCOORD1);
    vec3 p = vs_TEXCOORD2;
    vec4 q = hlslcc_mtx4x4dorod_WorldToLight[0] * p.xxxx;
    q = hlslcc_mtx4x4dorod_WorldToLight[1] * p.yyyy + q;
    q = hlslcc_mtx4x4dorod_WorldToLight[2] * p.zzzz + q;
    q = hlslcc_mtx4x4dorod_WorldToLight[3] + q;
    float atten = 1.0;
#ifdef POINT
    float r2 = dot(q.xyz, q.xyz);
    atten = texture(_LightTextureB0, vec2(r2, r2)).a;
#endif
#ifdef SPOT
    float r2 = dot(q.xyz, q.xyz);
    atten = (q.z > 0.0 ? 1.0 : 0.0) * texture(_LightTexture0, q.xy / q.w + 0.5).a *
            texture(_LightTextureB0, vec2(r2, r2)).a;
#endif
#ifdef POINT_COOKIE
    float r2 = dot(q.xyz, q.xyz);
    atten = texture(_LightTextureB0, vec2(r2, r2)).a * texture(_LightTexture0, q.xyz).a;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, q.xy).a;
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
    // The map holds the distance to the light over its range, the caster's
    // bias added.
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
    vec3 l = normalize(_WorldSpaceLightPos0.xyz - p * _WorldSpaceLightPos0.w);
    vec3 colour = albedo * _LightColor0.rgb * (max(0.0, dot(n, l)) * atten);
    float fog = 1.0;
#ifdef FOG_LINEAR
    fog = vs_TEXCOORD3 * dorod_FogParams.z + dorod_FogParams.w;
#endif
#ifdef FOG_EXP
    fog = exp2(-dorod_FogParams.y * vs_TEXCOORD3);
#endif
#ifdef FOG_EXP2
    float t = dorod_FogParams.x * vs_TEXCOORD3;
    fog = exp2(-t * t);
#endif
    SV_Target0 = vec4(colour * clamp(fog, 0.0, 1.0), 0.0);
}
#else
precision highp float;
uniform lowp sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 dorod_SHAr;
uniform vec4 dorod_SHAg;
uniform vec4 dorod_SHAb;
uniform vec4 dorod_SHBr;
uniform vec4 dorod_SHBg;
uniform vec4 dorod_SHBb;
uniform vec4 dorod_SHC;
#ifdef VERTEXLIGHT_ON
uniform vec4 dorod_4LightPosX0;
uniform vec4 dorod_4LightPosY0;
uniform vec4 dorod_4LightPosZ0;
uniform vec4 dorod_4LightAtten0;
uniform vec4 dorod_LightColor0;
uniform vec4 dorod_LightColor1;
uniform vec4 dorod_LightColor2;
uniform vec4 dorod_LightColor3;
#endif
#ifdef SHADOWS_SCREEN
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ScreenParams;
#endif
#ifdef FOG_LINEAR
uniform vec4 dorod_FogParams;
uniform vec4 dorod_FogColor;
#endif
#ifdef FOG_EXP
uniform vec4 dorod_FogParams;
uniform vec4 dorod_FogColor;
#endif
#ifdef FOG_EXP2
uniform vec4 dorod_FogParams;
uniform vec4 dorod_FogColor;
#endif
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_TEXCOORD1;
in highp vec3 vs_TEXCOORD2;
in highp float vs_TEXCOORD3;
#ifdef DYNAMICLIGHTMAP_ON
uniform highp sampler2D dorod_DynamicLightmap;
uniform highp vec4 dorod_DynamicLightmap_HDR;
in highp vec2 vs_TEXCOORD4;
#endif
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    vec3 albedo = texture(_MainTex, vs_TEXCOORD0).rgb * _Color.rgb;
    vec3 n = normalize(vs_TEXCOORD1);
    vec3 p = vs_TEXCOORD2;
    vec3 l = normalize(_WorldSpaceLightPos0.xyz - p * _WorldSpaceLightPos0.w);
    vec3 light = _LightColor0.rgb * max(0.0, dot(n, l));
#ifdef SHADOWS_SCREEN
    light *= texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;
#endif
    vec4 n1 = vec4(n, 1.0);
    vec3 sh = vec3(dot(dorod_SHAr, n1), dot(dorod_SHAg, n1), dot(dorod_SHAb, n1));
    vec4 nb = n.xyzz * n.yzzx;
    sh += vec3(dot(dorod_SHBr, nb), dot(dorod_SHBg, nb), dot(dorod_SHBb, nb));
    sh += dorod_SHC.rgb * (n.x * n.x - n.y * n.y);
#ifdef DYNAMICLIGHTMAP_ON
    // The realtime GI's irradiance takes the ambient's place: it holds the
    // sky's light and what the scene bounces.
    highp vec4 realtime = texture(dorod_DynamicLightmap, vs_TEXCOORD4);
    light += pow(dorod_DynamicLightmap_HDR.x * realtime.a, dorod_DynamicLightmap_HDR.y) * realtime.rgb;
#else
    light += max(sh, vec3(0.0));
#endif
#ifdef VERTEXLIGHT_ON
    vec4 dx = dorod_4LightPosX0 - p.x;
    vec4 dy = dorod_4LightPosY0 - p.y;
    vec4 dz = dorod_4LightPosZ0 - p.z;
    vec4 lengthSq = max(dx * dx + dy * dy + dz * dz, vec4(1e-6));
    vec4 ndotl = max(vec4(0.0), (dx * n.x + dy * n.y + dz * n.z) * inversesqrt(lengthSq));
    vec4 amount = ndotl / (vec4(1.0) + lengthSq * dorod_4LightAtten0);
    light += dorod_LightColor0.rgb * amount.x + dorod_LightColor1.rgb * amount.y +
             dorod_LightColor2.rgb * amount.z + dorod_LightColor3.rgb * amount.w;
#endif
    vec3 colour = albedo * light + _EmissionColor.rgb;
    float fog = 1.0;
#ifdef FOG_LINEAR
    fog = vs_TEXCOORD3 * dorod_FogParams.z + dorod_FogParams.w;
#endif
#ifdef FOG_EXP
    fog = exp2(-dorod_FogParams.y * vs_TEXCOORD3);
#endif
#ifdef FOG_EXP2
    float t = dorod_FogParams.x * vs_TEXCOORD3;
    fog = exp2(-t * t);
#endif
    fog = clamp(fog, 0.0, 1.0);
#ifdef FOG_LINEAR
    colour = mix(dorod_FogColor.rgb, colour, fog);
#endif
#ifdef FOG_EXP
    colour = mix(dorod_FogColor.rgb, colour, fog);
#endif
#ifdef FOG_EXP2
    colour = mix(dorod_FogColor.rgb, colour, fog);
#endif
    SV_Target0 = vec4(colour, 1.0);
}
#endif
#endif
