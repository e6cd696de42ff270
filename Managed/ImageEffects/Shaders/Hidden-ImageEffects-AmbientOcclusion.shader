# Screen-space ambient occlusion: 0 to 2 the occlusion with 4, 8 and 16
# taps, 3 the blur along _TexelOffsetScale, 4 the composition.
Shader Hidden/ImageEffects/AmbientOcclusion
Property _MainTex Texture2D white
Property _RandomTexture Texture2D gray
Property _SSAO Texture2D white
Property _FarCorner Vector 1 1 1 0
Property _NoiseScale Vector 1 1 0 0
Property _Params Vector 0.4 0.01 1 1.5
Property _TexelOffsetScale Vector 0 0 0 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant AmbientOcclusion.glsl OCCLUDE SAMPLES_LOW
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant AmbientOcclusion.glsl OCCLUDE SAMPLES_MEDIUM
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant AmbientOcclusion.glsl OCCLUDE SAMPLES_HIGH
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant AmbientOcclusion.glsl BLUR
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant AmbientOcclusion.glsl COMPOSE
