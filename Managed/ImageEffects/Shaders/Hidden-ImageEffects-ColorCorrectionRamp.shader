# The colour ramp, one pass.
Shader Hidden/ImageEffects/ColorCorrectionRamp
Property _MainTex Texture2D white
Property _RampTex Texture2D gray
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ColorCorrectionRamp.glsl
