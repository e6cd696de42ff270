# Filmic grain: 0 the grid over the image, 1 a soft grain target over the image, 2 the grid of grain alone.
Shader Hidden/ImageEffects/NoiseAndGrain
Property _MainTex Texture2D white
Property _NoiseTex Texture2D gray
Property _NoisePerChannel Vector 1 1 1 0
Property _NoiseTilingPerChannel Vector 64 64 64 0
Property _MidGrey Vector 0.2 1.25 -5 0
Property _NoiseAmount Vector 0.125 0.25 0.25 0
Property _NoiseTime Float 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant NoiseAndGrain.glsl GRID COMPOSITE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant NoiseAndGrain.glsl BLIT
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant NoiseAndGrain.glsl GRID
