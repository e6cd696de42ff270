#version 300 es
// The lit material's final pass of the legacy deferred path
// (Standard.shader): the lights gathered in the light buffer _LightBuffer
// at the pixel (kept as exp2(-light); as it stands with DOROD_HDR_ON), the
// ambient harmonics, emission and fog, as the forward passes sum them:
// fog(a x (light + SH(n)) + E).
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
out highp float vs_TEXCOORD3;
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
    vs_TEXCOORD3 = clip.w;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform highp sampler2D _LightBuffer;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform highp vec4 _ScreenParams;
uniform vec4 dorod_SHAr;
uniform vec4 dorod_SHAg;
uniform vec4 dorod_SHAb;
uniform vec4 dorod_SHBr;
uniform vec4 dorod_SHBg;
uniform vec4 dorod_SHBb;
uniform vec4 dorod_SHC;
#ifdef FOG_LINEAR
#define DOROD_FOG 1
#endif
#ifdef FOG_EXP
#define DOROD_FOG 1
#endif
#ifdef FOG_EXP2
#define DOROD_FOG 1
#endif
#ifdef DOROD_FOG
uniform vec4 dorod_FogParams;
uniform vec4 dorod_FogColor;
#endif
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_TEXCOORD1;
in highp float vs_TEXCOORD3;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    vec3 albedo = texture(_MainTex, vs_TEXCOORD0).rgb * _Color.rgb;
    vec3 n = normalize(vs_TEXCOORD1);
    vec3 buffered = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
#ifdef DOROD_HDR_ON
    vec3 light = buffered;
#else
    vec3 light = -log2(max(buffered, vec3(1.0 / 4096.0)));
#endif
    vec4 n1 = vec4(n, 1.0);
    vec3 sh = vec3(dot(dorod_SHAr, n1), dot(dorod_SHAg, n1), dot(dorod_SHAb, n1));
    vec4 nb = n.xyzz * n.yzzx;
    sh += vec3(dot(dorod_SHBr, nb), dot(dorod_SHBg, nb), dot(dorod_SHBb, nb));
    sh += dorod_SHC.rgb * (n.x * n.x - n.y * n.y);
    light += max(sh, vec3(0.0));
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
#ifdef DOROD_FOG
    colour = mix(dorod_FogColor.rgb, colour, clamp(fog, 0.0, 1.0));
#endif
    SV_Target0 = vec4(colour, 1.0);
}
#endif
