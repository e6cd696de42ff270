# The motion-vector texture: pass 0 an object's own motion (its previous
# matrix and the camera's previous view-projection), passes 1 and 2 the
# camera's motion reprojected from the depth texture, the second for a
# texture with its own depth.
Shader Hidden/Internal-MotionVectors
Property _CameraDepthTexture Texture2D white
SubShader
Pass
Cull Off
Variant Internal-MotionVectors-Object.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Variant Internal-MotionVectors-Camera.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Variant Internal-MotionVectors-Camera.glsl
