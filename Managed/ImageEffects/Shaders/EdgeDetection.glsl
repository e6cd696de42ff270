#version 300 es
// Edge detection: 0 depth and normals over a three-tap corner, 1 the same
// over the two diagonals (Roberts cross), 2 and 3 a Sobel filter of the
// linear depth (3 thinner, past the threshold), 4 a Sobel filter of the
// luminance raised to _Exponent. The image is faded towards _BgColor by
// _BgFade and darkened by the edge.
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
uniform highp vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraDepthNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _Sensitivity;
uniform highp vec4 _BgColor;
uniform highp float _BgFade;
uniform highp float _SampleDistance;
uniform highp float _Exponent;
uniform highp float _Threshold;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
float Luminance(vec3 c)
{
    return dot(c, vec3(0.22, 0.707, 0.071));
}
float Depth01(vec2 uv)
{
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).r + _ZBufferParams.y);
}
// 1 when two depth-normal samples belong to one surface: their encoded
// normals and their depths close, scaled by the sensitivities.
float Same(vec4 a, vec4 b)
{
    float normals = dot(abs(a.xy - b.xy), vec2(1.0)) * _Sensitivity.y;
    float da = dot(a.zw, vec2(1.0, 1.0 / 255.0));
    float db = dot(b.zw, vec2(1.0, 1.0 / 255.0));
    float depths = abs(da - db) * _Sensitivity.x;
    return (normals < 0.1 && depths < 0.09 * da) ? 1.0 : 0.0;
}
float SobelOf(float tl, float t, float tr, float l, float r, float bl, float b, float br)
{
    float gx = tr + 2.0 * r + br - tl - 2.0 * l - bl;
    float gy = tl + 2.0 * t + tr - bl - 2.0 * b - br;
    return sqrt(gx * gx + gy * gy);
}
void main()
{
    vec2 uv = vs_TEXCOORD0;
    vec2 d = _MainTex_TexelSize.xy * _SampleDistance;
    vec4 color = texture(_MainTex, uv);
    float edge = 0.0;
#if defined(TRIANGLE_DEPTH_NORMALS)
    vec4 c = texture(_CameraDepthNormalsTexture, uv);
    vec4 right = texture(_CameraDepthNormalsTexture, uv + vec2(d.x, 0.0));
    vec4 up = texture(_CameraDepthNormalsTexture, uv + vec2(0.0, d.y));
    edge = 1.0 - Same(c, right) * Same(c, up);
#elif defined(ROBERTS_DEPTH_NORMALS)
    vec4 a = texture(_CameraDepthNormalsTexture, uv + d);
    vec4 b = texture(_CameraDepthNormalsTexture, uv - d);
    vec4 e = texture(_CameraDepthNormalsTexture, uv + vec2(d.x, -d.y));
    vec4 f = texture(_CameraDepthNormalsTexture, uv + vec2(-d.x, d.y));
    edge = 1.0 - Same(a, b) * Same(e, f);
#elif defined(SOBEL_DEPTH) || defined(SOBEL_DEPTH_THIN)
    float centre = Depth01(uv);
    float g = SobelOf(Depth01(uv + vec2(-d.x, d.y)), Depth01(uv + vec2(0.0, d.y)), Depth01(uv + d),
                      Depth01(uv - vec2(d.x, 0.0)), Depth01(uv + vec2(d.x, 0.0)), Depth01(uv - d),
                      Depth01(uv - vec2(0.0, d.y)), Depth01(uv + vec2(d.x, -d.y)));
    // Relative to the depth, so that far edges count as near ones do.
    g = g * _Sensitivity.x / max(centre, 0.0001);
#if defined(SOBEL_DEPTH_THIN)
    edge = g > _Threshold ? 1.0 : 0.0;
#else
    edge = clamp(g, 0.0, 1.0);
#endif
#else
    float g = SobelOf(Luminance(texture(_MainTex, uv + vec2(-d.x, d.y)).rgb),
                      Luminance(texture(_MainTex, uv + vec2(0.0, d.y)).rgb), Luminance(texture(_MainTex, uv + d).rgb),
                      Luminance(texture(_MainTex, uv - vec2(d.x, 0.0)).rgb),
                      Luminance(texture(_MainTex, uv + vec2(d.x, 0.0)).rgb), Luminance(texture(_MainTex, uv - d).rgb),
                      Luminance(texture(_MainTex, uv - vec2(0.0, d.y)).rgb),
                      Luminance(texture(_MainTex, uv + vec2(d.x, -d.y)).rgb));
    edge = pow(clamp(g - _Threshold, 0.0, 1.0), _Exponent);
#endif
    vec4 base = mix(color, _BgColor, _BgFade);
    SV_Target0 = vec4(base.rgb * (1.0 - edge), color.a);
}
#endif
