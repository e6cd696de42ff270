# Camera motion blur's reconstruction for compute-level devices (filter 3):
# 0 tile maximum over _MaxRadius x _MaxRadius texels, 1 neighbour maximum,
# 2 reconstruction.
Shader Hidden/ImageEffects/CameraMotionBlurCompute
Property _MainTex Texture2D white
Property _VelTex Texture2D black
Property _NeighbourMaxTex Texture2D black
Property _NoiseTex Texture2D gray
Property _MaxRadius Float 8
Property _MinVelocity Float 0.1
Property _VelocityScale Float 0.375
Property _Jitter Float 0.05
Property _SoftZDistance Float 0.005
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant CameraMotionBlur.glsl TILE_MAX WIDE_TILES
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
