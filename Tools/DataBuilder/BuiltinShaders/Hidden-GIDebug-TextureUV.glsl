#version 300 es
// _MainTex at the quad's coordinates through dorod_LightmapST (static
// kinds) or dorod_DynamicLightmapST. _Decode_HDR.x below 0 shows the texels
// as they are; otherwise rgb = x * pow(alpha, y) * rgb. With
// _ConvertToLinearSpace the linear values are encoded for a gamma target.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
uniform highp vec4 dorod_LightmapST;
uniform highp vec4 dorod_DynamicLightmapST;
uniform highp float _StaticUV1;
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
    highp vec4 st = _StaticUV1 > 0.5 ? dorod_LightmapST : dorod_DynamicLightmapST;
    vs_TEXCOORD0 = in_TEXCOORD0 * st.xy + st.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform highp vec4 _Decode_HDR;
uniform highp float _ConvertToLinearSpace;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec4 c = texture(_MainTex, vs_TEXCOORD0);
    highp vec3 rgb = c.rgb;
    if (_Decode_HDR.x >= 0.0)
        rgb = _Decode_HDR.x * pow(c.a, _Decode_HDR.y) * c.rgb;
    if (_ConvertToLinearSpace > 0.5)
        rgb = pow(max(rgb, vec3(0.0)), vec3(1.0 / 2.2));
    SV_Target0 = vec4(rgb, 1.0);
}
#endif
