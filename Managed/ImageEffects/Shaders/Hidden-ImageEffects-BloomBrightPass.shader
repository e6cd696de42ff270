# Bloom's bright pass: 0 scalar threshold, 1 colour threshold.
Shader Hidden/ImageEffects/BloomBrightPass
Property _MainTex Texture2D white
Property _Threshold Vector 0.5 0.5 0.5 0.5
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomBrightPass.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomBrightPass.glsl COLOR_THRESHOLD
