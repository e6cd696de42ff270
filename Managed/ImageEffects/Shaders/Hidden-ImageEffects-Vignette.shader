# The vignette: darkened and blurred towards the corners.
Shader Hidden/ImageEffects/Vignette
Property _MainTex Texture2D white
Property _VignetteTex Texture2D white
Property _Intensity Float 0.0373
Property _Blur Float 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Vignette.glsl VIGNETTE
