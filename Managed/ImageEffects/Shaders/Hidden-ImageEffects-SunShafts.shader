# Sun shafts: 0 screened over the image, 1 the radial blur, 2 the sky by
# depth, 3 the sky from a skybox render, 4 added over the image.
Shader Hidden/ImageEffects/SunShafts
Property _MainTex Texture2D white
Property _Skybox Texture2D black
Property _ColorBuffer Texture2D black
Property _BlurRadius4 Vector 0.0032552 0.0032552 0 0
Property _SunPosition Vector 0.5 0.5 0 0.75
Property _SunThreshold Vector 0.87 0.74 0.65 1
Property _SunColor Vector 1 1 1 1
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant SunShafts.glsl SCREEN
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant SunShafts.glsl RADIAL
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant SunShafts.glsl DEPTH
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant SunShafts.glsl SKY
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant SunShafts.glsl ADD
