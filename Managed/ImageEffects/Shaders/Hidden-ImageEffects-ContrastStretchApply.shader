# Contrast stretch: the colours stretched over the adapted range.
Shader Hidden/ImageEffects/ContrastStretchApply
Property _MainTex Texture2D white
Property _AdaptTex Texture2D black
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ContrastStretch.glsl APPLY
