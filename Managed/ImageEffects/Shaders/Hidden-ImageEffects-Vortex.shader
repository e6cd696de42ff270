# The vortex inside an ellipse, by _Angle.
Shader Hidden/ImageEffects/Vortex
Property _MainTex Texture2D white
Property _CenterRadius Vector 0.5 0.5 0.4 0.4
Property _Angle Float 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Distortion.glsl VORTEX
