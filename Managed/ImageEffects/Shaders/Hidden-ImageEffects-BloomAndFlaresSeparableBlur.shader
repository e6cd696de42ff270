# The older bloom's one-dimensional blur along _Offsets.
Shader Hidden/ImageEffects/BloomAndFlaresSeparableBlur
Property _MainTex Texture2D white
Property _Offsets Vector 0 0.002 0 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomAndFlares.glsl SEPARABLE_BLUR
