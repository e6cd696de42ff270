# Crease shading's apply: the image darkened where its depth lies behind the blurred depth.
Shader Hidden/ImageEffects/CreaseApply
Property _MainTex Texture2D white
Property _HrDepthTex Texture2D black
Property _LrDepthTex Texture2D black
Property _Intensity Float 0.5
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant CreaseShading.glsl
