# Tonemapping: 0 adaptive Reinhard, 1 the log luminance, 2 the adaption,
# 3 the first adapted value, 4 the user curve, 5 Hable, 6 Reinhard, 7 Hejl,
# 8 photographic, 9 a chain reduction, 10 adaptive photographic.
Shader Hidden/ImageEffects/Tonemapping
Property _MainTex Texture2D white
Property _Curve Texture2D white
Property _SmallTex Texture2D black
Property _HdrParams Vector 0.4 0.4 0.4 4
Property _ExposureAdjustment Float 1.5
Property _RangeScale Float 1
Property _AdaptionSpeed Float 1.5
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Tonemapping.glsl ADAPTIVE_REINHARD
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Tonemapping.glsl LOG
Pass
Cull Off
ZWrite Off
ZTest Always
Blend SrcAlpha OneMinusSrcAlpha
Variant Tonemapping.glsl ADAPT
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Tonemapping.glsl FIRST
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Tonemapping.glsl CURVE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Tonemapping.glsl HABLE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Tonemapping.glsl REINHARD
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Tonemapping.glsl HEJL
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Tonemapping.glsl PHOTOGRAPHIC
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Tonemapping.glsl REDUCE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Tonemapping.glsl ADAPTIVE_PHOTO
