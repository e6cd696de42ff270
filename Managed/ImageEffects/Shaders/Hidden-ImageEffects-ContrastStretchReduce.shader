# Contrast stretch: the range of 2 x 2 texels.
Shader Hidden/ImageEffects/ContrastStretchReduce
Property _MainTex Texture2D white
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ContrastStretch.glsl REDUCE
