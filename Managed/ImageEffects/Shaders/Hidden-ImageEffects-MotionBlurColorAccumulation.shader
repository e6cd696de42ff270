# Colour-accumulation motion blur: the new frame blended over the
# accumulation at _AccumOrig, then the frame's own alpha.
Shader Hidden/ImageEffects/MotionBlurColorAccumulation
Property _MainTex Texture2D white
Property _AccumOrig Float 0.65
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend SrcAlpha OneMinusSrcAlpha
ColorMask RGB
Variant MotionBlurColorAccumulation.glsl BLEND
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
ColorMask A
Variant MotionBlurColorAccumulation.glsl ALPHA
