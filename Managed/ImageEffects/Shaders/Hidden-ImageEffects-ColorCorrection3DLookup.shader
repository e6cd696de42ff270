# The 3D lookup: pass 0 in gamma colour space, pass 1 in linear space.
Shader Hidden/ImageEffects/ColorCorrection3DLookup
Property _MainTex Texture2D white
Property _ClutTex Texture3D white
Property _Scale Float 0.9375
Property _Offset Float 0.03125
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ColorCorrection3DLookup.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ColorCorrection3DLookup.glsl LINEAR_SPACE
