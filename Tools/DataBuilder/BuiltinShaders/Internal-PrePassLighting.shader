# The legacy deferred path's lighting: one light over the normals texture
# into the light buffer; pass 0 for a buffer that starts at full light and
# keeps light as exp2(-light) (multiplied in), pass 1 for an HDR buffer that
# adds it.
Shader Hidden/Internal-PrePassLighting
Property _LightTexture0 Texture2D white
Property _LightTextureB0 Texture2D white
SubShader
Pass
ZWrite Off
Blend DstColor Zero
Variant Internal-PrePassLighting-LDR.glsl
Pass
ZWrite Off
Blend One One
Variant Internal-PrePassLighting-HDR.glsl
