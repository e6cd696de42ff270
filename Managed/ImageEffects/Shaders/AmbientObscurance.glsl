#version 300 es
// Screen-space ambient obscurance. View positions come from the eye depth e
// (1 / (_ZBufferParams.z d + _ZBufferParams.w)) as ((uv _ProjInfo.xy +
// _ProjInfo.zw) z, z) with z = -e, the normal from their screen
// derivatives, turned to face the camera. OBSCURE: eight taps on a spiral
// out to _Radius (in view units, rotated by _Rand's red), each adding
// max(_Radius2 - v.v, 0)^3 max((v.n - 0.01) / (v.v + 0.01), 0) for the step
// v to the tapped position; A = max(0, 1 - sum _Intensity 5 / (_Radius2^3 8)),
// written to every channel (a flat surface facing the camera gives 1).
// BLUR: five taps _BlurFilterDistance texels apart along _Axis (weights 1 2
// 3 2 1 of 9). COMPOSE: the image times _AOTex's red, alpha kept. COPY: the
// input (the upsample and the spare pass).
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
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _Rand;
uniform lowp sampler2D _AOTex;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjInfo;
uniform highp vec4 _Axis;
uniform highp vec4 _MainTex_TexelSize;
uniform highp float _Radius;
uniform highp float _Radius2;
uniform highp float _Intensity;
uniform highp float _BlurFilterDistance;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
vec3 ViewPosition(vec2 uv)
{
    float z = -1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    return vec3((uv * _ProjInfo.xy + _ProjInfo.zw) * z, z);
}
void main()
{
    vec2 uv = vs_TEXCOORD0;
#if defined(OBSCURE)
    vec3 p = ViewPosition(uv);
    vec3 n = normalize(cross(dFdx(p), dFdy(p)));
    if (dot(n, -p) < 0.0)
        n = -n;
    float reach = _Radius / max(-p.z * abs(_ProjInfo.x), 1e-6);
    float turn = texture(_Rand, uv * 4.0).r * 6.2831853;
    float sum = 0.0;
    for (int i = 0; i < 8; ++i)
    {
        float t = (float(i) + 0.5) / 8.0;
        float angle = t * 6.2831853 * 2.0 + turn;
        vec3 v = ViewPosition(uv + t * reach * vec2(cos(angle), sin(angle))) - p;
        float vv = dot(v, v);
        float vn = dot(v, n);
        float f = max(_Radius2 - vv, 0.0);
        sum += f * f * f * max((vn - 0.01) / (vv + 0.01), 0.0);
    }
    float r6 = _Radius2 * _Radius2 * _Radius2;
    float a = max(0.0, 1.0 - sum * _Intensity * 5.0 / (r6 * 8.0));
    SV_Target0 = vec4(a, a, a, 1.0);
#elif defined(BLUR)
    vec2 step = _Axis.xy * _MainTex_TexelSize.xy * _BlurFilterDistance;
    vec4 sum = texture(_MainTex, uv) * 3.0;
    sum += (texture(_MainTex, uv + step) + texture(_MainTex, uv - step)) * 2.0;
    sum += texture(_MainTex, uv + 2.0 * step) + texture(_MainTex, uv - 2.0 * step);
    SV_Target0 = sum / 9.0;
#elif defined(COMPOSE)
    vec4 color = texture(_MainTex, uv);
    SV_Target0 = vec4(color.rgb * texture(_AOTex, uv).r, color.a);
#else
    SV_Target0 = texture(_MainTex, uv);
#endif
}
#endif
