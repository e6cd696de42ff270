# The screen overlay's five blend modes as passes 0 to 4.
Shader Hidden/ImageEffects/ScreenOverlay
Property _MainTex Texture2D white
Property _Overlay Texture2D gray
Property _UV_Transform Vector 1 0 0 1
Property _Intensity Float 1
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ScreenOverlay.glsl ADD
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ScreenOverlay.glsl SCREEN
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ScreenOverlay.glsl MULTIPLY
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ScreenOverlay.glsl OVERLAY
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant ScreenOverlay.glsl ALPHA_BLEND
