# The older bloom's flare vignette, used when no flare mask is set.
Shader Hidden/ImageEffects/BloomAndFlaresVignette
Property _MainTex Texture2D white
Property _Amount Float 1
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomAndFlares.glsl VIGNETTE
