# The cone blur of Blur: four taps averaged.
Shader Hidden/ImageEffects/BlurCone
Property _MainTex Texture2D white
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BlurCone.glsl
