# Filmic grain moved by the frame number: 0 and 1 the grid over the image (colour, mono), 2 and 3 the grid of grain alone, 4 a soft grain target over the image.
Shader Hidden/ImageEffects/NoiseAndGrainAnimated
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
Variant NoiseAndGrain.glsl GRID COMPOSITE ANIMATED
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant NoiseAndGrain.glsl GRID COMPOSITE ANIMATED MONO
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant NoiseAndGrain.glsl GRID ANIMATED
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant NoiseAndGrain.glsl GRID ANIMATED MONO
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant NoiseAndGrain.glsl BLIT
