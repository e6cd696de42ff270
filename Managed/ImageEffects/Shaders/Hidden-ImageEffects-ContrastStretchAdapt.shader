# Contrast stretch: the adapted range.
Shader Hidden/ImageEffects/ContrastStretchAdapt
Property _MainTex Texture2D white
Property _CurTex Texture2D black
Property _AdaptParams Vector 0.02 0.2 0.6 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ContrastStretch.glsl ADAPT
