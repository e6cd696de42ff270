# The sepia tint.
Shader Hidden/ImageEffects/SepiaTone
Property _MainTex Texture2D white
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ColorTone.glsl SEPIA
