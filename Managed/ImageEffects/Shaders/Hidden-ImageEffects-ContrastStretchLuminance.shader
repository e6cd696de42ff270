# Contrast stretch: the luminance as a range of one value.
Shader Hidden/ImageEffects/ContrastStretchLuminance
Property _MainTex Texture2D white
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ContrastStretch.glsl LUMINANCE
