#version 300 es
// Twirl and vortex: inside the ellipse _CenterRadius.zw about the centre
// _CenterRadius.xy the offset from the centre (in radius units) is turned;
// the twirl by _RotationMatrix, weighted from all at the centre to none at
// the ellipse's edge; the vortex by _Angle times (1 - distance) squared.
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
uniform vec4 hlslcc_mtx4x4_RotationMatrix[4];
uniform highp vec4 _CenterRadius;
uniform highp float _Angle;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec2 offset = (vs_TEXCOORD0 - _CenterRadius.xy) / _CenterRadius.zw;
    float distance_ = length(offset);
    vec2 turned = offset;
#if defined(TWIRL)
    // The matrix's upper 2 x 2 (its columns are the rows of the uniform).
    vec2 rotated = hlslcc_mtx4x4_RotationMatrix[0].xy * offset.x + hlslcc_mtx4x4_RotationMatrix[1].xy * offset.y;
    turned = mix(rotated, offset, clamp(distance_, 0.0, 1.0));
#else
    float a = _Angle * max(1.0 - distance_, 0.0) * max(1.0 - distance_, 0.0);
    float s = sin(a);
    float c = cos(a);
    turned = vec2(c * offset.x - s * offset.y, s * offset.x + c * offset.y);
#endif
    SV_Target0 = texture(_MainTex, turned * _CenterRadius.zw + _CenterRadius.xy);
}
#endif
