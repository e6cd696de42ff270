# The camera's depth-normals texture, drawn with objects' RenderType:
# view-space normals (two channels) and linear depth (two channels).
Shader Hidden/Internal-DepthNormalsTexture
SubShader
Tag RenderType Opaque
Pass
Variant Internal-DepthNormalsTexture.glsl
SubShader
Tag RenderType TransparentCutout
Pass
Variant Internal-DepthNormalsTexture.glsl
SubShader
Tag RenderType TreeBark
Pass
Variant Internal-DepthNormalsTexture.glsl
SubShader
Tag RenderType TreeLeaf
Pass
Variant Internal-DepthNormalsTexture.glsl
SubShader
Tag RenderType Grass
Pass
Variant Internal-DepthNormalsTexture.glsl
