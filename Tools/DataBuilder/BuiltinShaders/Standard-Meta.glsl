#version 300 es
// The lit material's meta pass (Standard.shader): the surface laid out in
// its realtime-GI texel space. The vertex goes to its second UV set scaled
// and offset by dorod_DynamicLightmapST (dorod_LightmapST with vertex control
// x), over the unit square the caller's projection covers. The fragment
// writes, by dorod_MetaFragmentControl, the albedo a = _MainTex(uv).rgb x
// _Color.rgb clamped to dorod_MaxOutputValue (x), as the colour space holds
// it (the sRGB target of linear space encodes it back), or the emission
// _EmissionColor.rgb (y) in linear terms (decoded from gamma when
// dorod_UseLinearSpace is 0); alpha 1 marks the texel as covered.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
uniform highp vec4 dorod_LightmapST;
uniform highp vec4 dorod_DynamicLightmapST;
uniform highp vec4 dorod_MetaVertexControl;
uniform vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
in highp vec2 in_TEXCOORD1;
out highp vec2 vs_TEXCOORD0;
void main()
{
    highp vec4 st = dorod_MetaVertexControl.x > 0.5 ? dorod_LightmapST : dorod_DynamicLightmapST;
    // The mesh's positions come with w = 1.
    highp vec4 position = vec4(in_TEXCOORD1 * st.xy + st.zw, 0.0, in_POSITION0.w);
    highp vec4 clip = hlslcc_mtx4x4dorod_MatrixVP[0] * position.xxxx;
    clip = hlslcc_mtx4x4dorod_MatrixVP[1] * position.yyyy + clip;
    clip = hlslcc_mtx4x4dorod_MatrixVP[2] * position.zzzz + clip;
    gl_Position = hlslcc_mtx4x4dorod_MatrixVP[3] * position.wwww + clip;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform highp vec4 dorod_MetaFragmentControl;
uniform highp float dorod_MaxOutputValue;
uniform highp float dorod_UseLinearSpace;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out highp vec4 SV_Target0;
highp vec3 GammaToLinear(highp vec3 c)
{
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
void main()
{
    highp vec3 colour = vec3(0.0);
    if (dorod_MetaFragmentControl.x > 0.5)
        colour = clamp(texture(_MainTex, vs_TEXCOORD0).rgb * _Color.rgb, 0.0, dorod_MaxOutputValue);
    else if (dorod_MetaFragmentControl.y > 0.5)
    {
        colour = max(_EmissionColor.rgb, vec3(0.0));
        if (dorod_UseLinearSpace < 0.5)
            colour = GammaToLinear(colour);
    }
    SV_Target0 = vec4(colour, 1.0);
}
#endif
