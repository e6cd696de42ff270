# A one-dimensional blur along _Offsets, for the unsharp mask and crease shading.
Shader Hidden/ImageEffects/SeparableBlur
Property _MainTex Texture2D white
Property _Offsets Vector 0 0.002 0 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomAndFlares.glsl SEPARABLE_BLUR
