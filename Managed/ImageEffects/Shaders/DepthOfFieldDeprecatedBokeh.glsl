#version 300 es
// The older depth of field's bokeh splats, drawn over the quad batches'
// grid: each cell reads its point from _Source at its place (the second
// texture coordinates) and opens its quad around the place by the point's
// circle times _ArScale.xy; an empty point stays a degenerate quad. The
// sprite _MainTex is tinted by the point's colour and _Intensity and added
// on.
#ifdef VERTEX
uniform lowp sampler2D _Source;
uniform highp vec4 _ArScale;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
in highp vec2 in_TEXCOORD1;
out highp vec2 vs_TEXCOORD0;
out mediump vec4 vs_COLOR0;
void main()
{
    vec4 point = textureLod(_Source, in_TEXCOORD1 + vec2(0.5) / vec2(textureSize(_Source, 0)), 0.0);
    vec2 corner = (in_TEXCOORD0 - 0.5) * _ArScale.xy * point.a;
    gl_Position = vec4(in_POSITION0.xy + corner, 0.0, 1.0);
    vs_TEXCOORD0 = in_TEXCOORD0;
    vs_COLOR0 = point;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform highp float _Intensity;
in highp vec2 vs_TEXCOORD0;
in mediump vec4 vs_COLOR0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(texture(_MainTex, vs_TEXCOORD0).rgb * vs_COLOR0.rgb * _Intensity, 0.0);
}
#endif
