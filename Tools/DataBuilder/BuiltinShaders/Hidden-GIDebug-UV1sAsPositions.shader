# A mesh's lightmap UVs drawn as positions, in _Color: the static ones
# (TEXCOORD1, through dorod_LightmapST) with _StaticUV1, else the realtime
# ones (TEXCOORD2, through dorod_DynamicLightmapST).
Shader Hidden/GIDebug/UV1sAsPositions
Property _Color Color 1 1 1 1
Property _StaticUV1 Float 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Hidden-GIDebug-UV1sAsPositions.glsl
