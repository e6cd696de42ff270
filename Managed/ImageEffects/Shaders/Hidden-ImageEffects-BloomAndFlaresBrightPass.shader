# The older bloom's bright pass with its alpha mask.
Shader Hidden/ImageEffects/BloomAndFlaresBrightPass
Property _MainTex Texture2D white
Property _Threshold Vector 0.5 2 0 0
Property _AlphaMaskWeight Float 0.5
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomAndFlares.glsl BRIGHT_PASS
