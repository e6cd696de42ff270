# The optimized bloom: 0 composite, 1 threshold downsample, 2 and 3 the blur
# pair, 4 and 5 the alternative pair (the same taps).
Shader Hidden/ImageEffects/BloomOptimized
Property _MainTex Texture2D white
Property _Bloom Texture2D black
Property _Parameter Vector 1 0 0.25 0.75
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomOptimized.glsl BLOOM_COMPOSITE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomOptimized.glsl BLOOM_THRESHOLD
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomOptimized.glsl BLUR_VERTICAL
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomOptimized.glsl BLUR_HORIZONTAL
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomOptimized.glsl BLUR_VERTICAL
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomOptimized.glsl BLUR_HORIZONTAL
