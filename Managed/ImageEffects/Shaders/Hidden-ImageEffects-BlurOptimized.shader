# The optimized blur: 0 downsample, 1 and 2 the blur pair, 3 and 4 the
# alternative pair (the same taps).
Shader Hidden/ImageEffects/BlurOptimized
Property _MainTex Texture2D white
Property _Parameter Vector 1 -1 0 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BlurOptimized.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BlurOptimized.glsl BLUR_VERTICAL
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BlurOptimized.glsl BLUR_HORIZONTAL
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BlurOptimized.glsl BLUR_VERTICAL
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BlurOptimized.glsl BLUR_HORIZONTAL
