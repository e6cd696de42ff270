# Antialiasing's method 5: one pass smoothing edges along their direction.
Shader Hidden/ImageEffects/AntialiasingFxaa
Property _MainTex Texture2D white
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant AntialiasingFxaa.glsl
