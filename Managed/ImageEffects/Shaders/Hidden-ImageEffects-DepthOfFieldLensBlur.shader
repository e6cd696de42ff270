# Depth of field, lens blur: 0 the circle of confusion into alpha; 2 the
# foreground spread along _Offsets; 3 the foreground blended on by its alpha;
# 4 the colour with the near circle; 5 and 21 line blurs weighted by the
# circle; 6 and 15 downsamples; 9 and 12 the sharp and low-resolution images
# mixed by the circle (9 with the foreground overlap), 18 with a smoother
# upsample; 11 and 17 disc blurs of one and two rings; 13 the circle with the foreground overlap; 16 the focus
# display; 19 a plain line blur; 1, 7, 8, 10, 14 and 20 copies.
Shader Hidden/ImageEffects/DepthOfFieldLensBlur
Property _MainTex Texture2D white
Property _FgOverlap Texture2D black
Property _LowRez Texture2D black
Property _CurveParams Vector 1 0.05 1 0.1
Property _Offsets Vector 0 2 0.1 2
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
ColorMask A
Variant DepthOfFieldLensBlur.glsl COC
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl FOREGROUND_BLUR
Pass
Cull Off
ZWrite Off
ZTest Always
Blend SrcAlpha OneMinusSrcAlpha
Variant DepthOfFieldLensBlur.glsl FOREGROUND_APPLY
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl FOREGROUND_MASK
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl WEIGHTED_BLUR
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl DOWNSAMPLE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl COMPOSE WITH_FOREGROUND
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl DISC_LOW
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl COMPOSE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
ColorMask A
Variant DepthOfFieldLensBlur.glsl COC_WITH_FOREGROUND
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl DOWNSAMPLE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl SHOW_FOCUS
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl DISC_HIGH
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl COMPOSE SMOOTH_UPSAMPLE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl PLAIN_BLUR
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldLensBlur.glsl WEIGHTED_BLUR
