# The luminance tinted by a ramp.
Shader Hidden/ImageEffects/Grayscale
Property _MainTex Texture2D white
Property _RampTex Texture2D white
Property _RampOffset Float 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ColorTone.glsl
