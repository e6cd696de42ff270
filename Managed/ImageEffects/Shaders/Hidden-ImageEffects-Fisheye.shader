# The fisheye bulge by _Intensity.
Shader Hidden/ImageEffects/Fisheye
Property _MainTex Texture2D white
Property _Intensity Vector 0.01 0.01 0.01 0.01
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Fisheye.glsl
