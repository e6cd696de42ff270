# The older bloom's additive add onto the target.
Shader Hidden/ImageEffects/BloomAndFlaresAdd
Property _MainTex Texture2D white
Property _Intensity Float 1
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend One One
Variant BloomAndFlares.glsl ADD_INTO
