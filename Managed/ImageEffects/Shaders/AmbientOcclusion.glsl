#version 300 es
// Screen-space ambient occlusion over the camera's depth and normals (depth
// d in .zw as d = z + w / 255, the view normal stereographically in .xy).
// OCCLUDE (SAMPLES taps: 4, 8 or 16 by SAMPLES_LOW, _MEDIUM, _HIGH): each tap of a fixed set in the unit sphere,
// reflected by _RandomTexture (read at the position × _NoiseScale.xy) and
// turned into the hemisphere of the normal, reads the depth at the position
// moved by the tap × _Params.x / (d × _FarCorner.z) in texture units; a tap
// whose depth lies nearer by zd = clamp(d - tapped) with zd above _Params.y
// adds (1 - zd)^_Params.z. The occlusion written (to every channel) is
// 1 - sum / SAMPLES: 1 on a flat surface. BLUR: five equal taps of _SSAO
// _TexelOffsetScale.xy apart. COMPOSE: the image times _SSAO's red to the
// power _Params.w, alpha kept.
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
uniform highp sampler2D _CameraDepthNormalsTexture;
uniform lowp sampler2D _RandomTexture;
uniform lowp sampler2D _SSAO;
uniform highp vec4 _FarCorner;
uniform highp vec4 _NoiseScale;
uniform highp vec4 _Params;
uniform highp vec4 _TexelOffsetScale;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
#if defined(SAMPLES_LOW)
#define SAMPLES 4
#elif defined(SAMPLES_MEDIUM)
#define SAMPLES 8
#else
#define SAMPLES 16
#endif
float Depth01(vec4 enc)
{
    return dot(enc.zw, vec2(1.0, 1.0 / 255.0));
}
vec3 Normal(vec4 enc)
{
    const float k = 1.7777;
    vec3 nn = enc.xyz * vec3(2.0 * k, 2.0 * k, 0.0) + vec3(-k, -k, 1.0);
    float g = 2.0 / dot(nn, nn);
    return vec3(g * nn.xy, g - 1.0);
}
const vec3 kTaps[16] = vec3[16](vec3(0.5381, 0.1856, -0.4319), vec3(0.1379, 0.2486, 0.4430),
    vec3(0.3371, 0.5679, -0.0057), vec3(-0.6999, -0.0451, -0.0019), vec3(0.0689, -0.1598, -0.8547),
    vec3(0.0560, 0.0069, -0.1843), vec3(-0.0146, 0.1402, 0.0762), vec3(0.0100, -0.1924, -0.0344),
    vec3(-0.3577, -0.5301, -0.4358), vec3(-0.3169, 0.1063, 0.0158), vec3(0.0103, -0.5869, 0.0046),
    vec3(-0.0897, -0.4940, 0.3287), vec3(0.7119, -0.0154, -0.0918), vec3(-0.0533, 0.0596, -0.5411),
    vec3(0.0352, -0.0631, 0.5460), vec3(-0.4776, 0.2847, -0.0271));
void main()
{
    vec2 uv = vs_TEXCOORD0;
#if defined(OCCLUDE)
    vec4 enc = texture(_CameraDepthNormalsTexture, uv);
    float d = Depth01(enc);
    vec3 n = Normal(enc);
    vec3 r = texture(_RandomTexture, uv * _NoiseScale.xy).xyz * 2.0 - 1.0;
    float scale = _Params.x / max(d * _FarCorner.z, 1e-6);
    float sum = 0.0;
    for (int i = 0; i < SAMPLES; ++i)
    {
        vec3 tap = dot(r, r) > 0.0 ? reflect(kTaps[i], normalize(r)) : kTaps[i];
        tap *= sign(dot(tap, n));
        float tapped = Depth01(texture(_CameraDepthNormalsTexture, uv + tap.xy * scale));
        float zd = clamp(d - tapped, 0.0, 1.0);
        if (zd > _Params.y)
            sum += pow(1.0 - zd, _Params.z);
    }
    float a = 1.0 - sum / float(SAMPLES);
    SV_Target0 = vec4(a, a, a, 1.0);
#elif defined(BLUR)
    vec2 step = _TexelOffsetScale.xy;
    vec4 sum = texture(_SSAO, uv) + texture(_SSAO, uv + step) + texture(_SSAO, uv - step) +
               texture(_SSAO, uv + 2.0 * step) + texture(_SSAO, uv - 2.0 * step);
    SV_Target0 = sum / 5.0;
#else
    vec4 color = texture(_MainTex, uv);
    SV_Target0 = vec4(color.rgb * pow(texture(_SSAO, uv).r, _Params.w), color.a);
#endif
}
#endif
