#version 300 es
// The chosen lightmap UVs as positions over the view's 0..1 square (the
// vertex's own position gives only its w). Baked and realtime lightmaps
// both lie in the second UV set (the meta pass and the data builder's GI
// charts use it); they differ by their scale-offset.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
uniform highp vec4 dorod_LightmapST;
uniform highp vec4 dorod_DynamicLightmapST;
uniform highp float _StaticUV1;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD1;
void main()
{
    highp vec2 uv = _StaticUV1 > 0.5 ? in_TEXCOORD1 * dorod_LightmapST.xy + dorod_LightmapST.zw
                                     : in_TEXCOORD1 * dorod_DynamicLightmapST.xy + dorod_DynamicLightmapST.zw;
    // The mesh's positions come with w = 1.
    highp vec4 position = vec4(uv, 0.0, in_POSITION0.w);
    highp vec4 clip = hlslcc_mtx4x4dorod_MatrixVP[0] * position.xxxx;
    clip = hlslcc_mtx4x4dorod_MatrixVP[1] * position.yyyy + clip;
    clip = hlslcc_mtx4x4dorod_MatrixVP[2] * position.zzzz + clip;
    gl_Position = hlslcc_mtx4x4dorod_MatrixVP[3] * position.wwww + clip;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform mediump vec4 _Color;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = _Color;
}
#endif
