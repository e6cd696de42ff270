# The twirl inside an ellipse, by _RotationMatrix.
Shader Hidden/ImageEffects/Twirl
Property _MainTex Texture2D white
Property _CenterRadius Vector 0.5 0.5 0.3 0.3
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Distortion.glsl TWIRL
