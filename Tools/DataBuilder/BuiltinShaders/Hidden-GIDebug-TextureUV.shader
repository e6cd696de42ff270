# A GI texture shown for developers over the quad's texture coordinates
# (through the lightmap scale-offset), decoded and converted for display.
Shader Hidden/GIDebug/TextureUV
Property _MainTex Texture2D white
Property _StaticUV1 Float 0
Property _Decode_HDR Vector -1 1 0 0
Property _ConvertToLinearSpace Float 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Hidden-GIDebug-TextureUV.glsl
