# The camera's depth-normals texture of the deferred paths: the depth
# texture and the geometry buffer's world normals combined into view-space
# normals (two channels) and linear depth (two channels).
Shader Hidden/Internal-CombineDepthNormals
Property _CameraDepthTexture Texture2D white
Property _CameraGBufferTexture2 Texture2D gray
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Hidden-Internal-CombineDepthNormals.glsl
