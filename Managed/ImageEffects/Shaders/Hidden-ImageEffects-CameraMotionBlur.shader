# Camera motion blur: 0 velocity, 1 velocity display, 2 tile maximum,
# 3 neighbour maximum, 4 reconstruction, 5 local blur, 6 camera-motion blur,
# 7 disc reconstruction.
Shader Hidden/ImageEffects/CameraMotionBlur
Property _MainTex Texture2D white
Property _VelTex Texture2D black
Property _NeighbourMaxTex Texture2D black
Property _TileMaxTex Texture2D black
Property _NoiseTex Texture2D gray
Property _MaxVelocity Float 8
Property _MaxRadius Float 8
Property _MinVelocity Float 0.1
Property _VelocityScale Float 0.375
Property _Jitter Float 0.05
Property _SoftZDistance Float 0.005
Property _DisplayVelocityScale Float 1
Property _BlurDirectionPixelCount Vector 0 0 0 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant CameraMotionBlur.glsl VELOCITY
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant CameraMotionBlur.glsl SHOW_VELOCITY
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant CameraMotionBlur.glsl TILE_MAX
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant CameraMotionBlur.glsl NEIGHBOUR_MAX
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant CameraMotionBlur.glsl RECONSTRUCT
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant CameraMotionBlur.glsl LOCAL_BLUR
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant CameraMotionBlur.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant CameraMotionBlur.glsl RECONSTRUCT_DISC
