#version 300 es
// Contrast stretch: the luminance range (red the least, green the most),
// its 2 x 2 reduction, its adaptation over time and the stretch by it.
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
uniform lowp sampler2D _CurTex;
uniform lowp sampler2D _AdaptTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _AdaptParams;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
float Luminance(vec3 c)
{
    return dot(c, vec3(0.22, 0.707, 0.071));
}
void main()
{
#if defined(LUMINANCE)
    // The darkest and the brightest luminance, both this pixel's.
    float l = Luminance(texture(_MainTex, vs_TEXCOORD0).rgb);
    SV_Target0 = vec4(l, l, 0.0, 1.0);
#elif defined(REDUCE)
    // Four texels' range: red the least, green the most.
    vec2 h = _MainTex_TexelSize.xy * 0.5;
    vec4 a = texture(_MainTex, vs_TEXCOORD0 + vec2(-h.x, -h.y));
    vec4 b = texture(_MainTex, vs_TEXCOORD0 + vec2(h.x, -h.y));
    vec4 c = texture(_MainTex, vs_TEXCOORD0 + vec2(-h.x, h.y));
    vec4 d = texture(_MainTex, vs_TEXCOORD0 + vec2(h.x, h.y));
    SV_Target0 = vec4(min(min(a.r, b.r), min(c.r, d.r)), max(max(a.g, b.g), max(c.g, d.g)), 0.0, 1.0);
#elif defined(ADAPT)
    // The adapted range moves towards the current one by the blend factor,
    // its dark end kept at or below the dark limit and its bright end at or
    // above the bright limit.
    vec2 previous = texture(_MainTex, vec2(0.5)).rg;
    vec2 current = texture(_CurTex, vec2(0.5)).rg;
    vec2 range = mix(previous, current, _AdaptParams.x);
    range.x = min(range.x, _AdaptParams.y);
    range.y = max(range.y, _AdaptParams.z);
    SV_Target0 = vec4(range, 0.0, 1.0);
#else
    vec2 range = texture(_AdaptTex, vec2(0.5)).rg;
    vec4 color = texture(_MainTex, vs_TEXCOORD0);
    SV_Target0 = vec4(clamp((color.rgb - range.x) / max(range.y - range.x, 1.0 / 255.0), 0.0, 1.0), color.a);
#endif
}
#endif
