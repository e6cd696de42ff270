# Curves and saturation, one pass.
Shader Hidden/ImageEffects/ColorCorrectionCurves
Property _MainTex Texture2D white
Property _RgbTex Texture2D gray
Property _Saturation Float 1
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ColorCorrectionCurves.glsl
