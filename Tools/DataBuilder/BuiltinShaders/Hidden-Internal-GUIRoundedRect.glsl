#version 300 es
// GUI rounded rectangles: positions are GUI pixels, so the fragment stage
// measures its distance to the rounded outline and to the hollow inside in
// pixels. Border widths equal to the rectangle's size leave no hollow.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
in highp vec4 in_POSITION0;
in mediump vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out mediump vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
out highp vec2 vs_TEXCOORD1;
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
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0;
    vs_TEXCOORD1 = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform vec4 _Rect;
uniform vec4 _BorderWidths;
uniform float _CornerRadius;
in mediump vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
in highp vec2 vs_TEXCOORD1;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec2 halfSize = _Rect.zw * 0.5;
    vec2 q = abs(vs_TEXCOORD1 - (_Rect.xy + halfSize)) - (halfSize - vec2(_CornerRadius));
    float outline = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - _CornerRadius;
    float coverage = clamp(0.5 - outline, 0.0, 1.0);
    vec2 innerMin = _Rect.xy + _BorderWidths.xy;
    vec2 innerMax = _Rect.xy + _Rect.zw - _BorderWidths.zw;
    vec2 inside = step(innerMin, vs_TEXCOORD1) * step(vs_TEXCOORD1, innerMax);
    coverage *= 1.0 - inside.x * inside.y;
    vec4 color = texture(_MainTex, vs_TEXCOORD0) * (vs_COLOR0 * 2.0);
    SV_Target0 = vec4(color.rgb, color.a * coverage);
}
#endif
