# The older depth of field's blurs along _Offsets: 0 and 4 the background
# (colours weighted by their circles), 1 and 2 the foreground (the widest
# circle kept, at least _TapHigh's), 3 the defocus mix of _TapMedium and
# _TapLow by the medium circle.
Shader Hidden/ImageEffects/DepthOfFieldDeprecatedBlur
Property _MainTex Texture2D white
Property _TapLow Texture2D black
Property _TapMedium Texture2D black
Property _TapHigh Texture2D black
Property _Offsets Vector 0 0.002 0 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl BLUR_BACKGROUND
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl BLUR_FOREGROUND
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl BLUR_FOREGROUND
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl DEFOCUS_MIX
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthOfFieldDeprecated.glsl BLUR_BACKGROUND
