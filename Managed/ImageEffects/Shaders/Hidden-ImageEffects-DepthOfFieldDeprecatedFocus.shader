# The older depth of field's focus: 0 the background composition (the image
# mixed with _TapLowBackground by its circle), 1 and 2 the foreground's and
# background's focus display, 3 the background circle into alpha, 4 the
# foreground composition, 5 the foreground circle with the colour, 6 the
# downsample, 8 the bokeh added on, 11 the bokeh points; 7, 9, 10 copies.
Shader Hidden/ImageEffects/DepthOfFieldDeprecatedFocus
Property _MainTex Texture2D white
Property _TapLowBackground Texture2D black
Property _TapLowForeground Texture2D black
Property _TapMedium Texture2D black
Property _CurveParams Vector 1 1 0 0.1
Property _InvRenderTargetSize Vector 0.002 0.002 0 0
Property _ThresholdParams Vector 0.1 0.55 0.95 0
Property _ForegroundBlurExtrude Float 1.15
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl BACKGROUND_COMPOSE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl SHOW_FOREGROUND
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl SHOW_BACKGROUND
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
ColorMask A
Variant DepthOfFieldDeprecated.glsl BACKGROUND_CIRCLE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl FOREGROUND_COMPOSE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl FOREGROUND_CIRCLE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl DOWNSAMPLE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend One One
Variant DepthOfFieldDeprecated.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl BOKEH_POINTS
