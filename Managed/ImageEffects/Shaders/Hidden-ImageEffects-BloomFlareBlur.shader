# Bloom's flare blur: 1 stretch, 2 threshold and tint, 3 post step, 4 blur along
# _Offsets; 0 a copy.
Shader Hidden/ImageEffects/BloomFlareBlur
Property _MainTex Texture2D white
Property _Offsets Vector 0 0 0 0
Property _Threshold Vector 0.3 1 0 0
Property _TintColor Vector 1 1 1 1
Property _Saturation Float 0.75
Property _StretchWidth Float 2.5
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomFlareBlur.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomFlareBlur.glsl STRETCH
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomFlareBlur.glsl THRESHOLD_TINT
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomFlareBlur.glsl POST
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomFlareBlur.glsl BLUR
