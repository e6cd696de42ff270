# The legacy deferred path's lighting: one light over the normals texture
# into the light buffer (Internal-PrePassLighting.glsl; a directional light
# without a cookie Internal-PrePassLighting-Directional.glsl), with the lit
# material's light types, cookies and shadows; pass 0 for a buffer that
# starts at full light and keeps light as exp2(-light) (multiplied in),
# pass 1 (DOROD_HDR_ON) for an HDR buffer that adds it.
Shader Hidden/Internal-PrePassLighting
SubShader
Pass
ZWrite Off
Blend DstColor Zero
Variant Internal-PrePassLighting.glsl POINT
Variant Internal-PrePassLighting.glsl SPOT
Variant Internal-PrePassLighting-Directional.glsl DIRECTIONAL
Variant Internal-PrePassLighting.glsl POINT_COOKIE
Variant Internal-PrePassLighting.glsl DIRECTIONAL_COOKIE
Variant Internal-PrePassLighting-Directional.glsl DIRECTIONAL SHADOWS_SCREEN
Variant Internal-PrePassLighting.glsl DIRECTIONAL_COOKIE SHADOWS_SCREEN
Variant Internal-PrePassLighting.glsl SPOT SHADOWS_DEPTH
Variant Internal-PrePassLighting.glsl SPOT SHADOWS_DEPTH SHADOWS_SOFT
Variant Internal-PrePassLighting.glsl POINT SHADOWS_CUBE
Variant Internal-PrePassLighting.glsl POINT SHADOWS_CUBE SHADOWS_SOFT
Variant Internal-PrePassLighting.glsl POINT_COOKIE SHADOWS_CUBE
Variant Internal-PrePassLighting.glsl POINT_COOKIE SHADOWS_CUBE SHADOWS_SOFT
Pass
ZWrite Off
Blend One One
Variant Internal-PrePassLighting.glsl POINT DOROD_HDR_ON
Variant Internal-PrePassLighting.glsl SPOT DOROD_HDR_ON
Variant Internal-PrePassLighting-Directional.glsl DIRECTIONAL DOROD_HDR_ON
Variant Internal-PrePassLighting.glsl POINT_COOKIE DOROD_HDR_ON
Variant Internal-PrePassLighting.glsl DIRECTIONAL_COOKIE DOROD_HDR_ON
Variant Internal-PrePassLighting-Directional.glsl DIRECTIONAL SHADOWS_SCREEN DOROD_HDR_ON
Variant Internal-PrePassLighting.glsl DIRECTIONAL_COOKIE SHADOWS_SCREEN DOROD_HDR_ON
Variant Internal-PrePassLighting.glsl SPOT SHADOWS_DEPTH DOROD_HDR_ON
Variant Internal-PrePassLighting.glsl SPOT SHADOWS_DEPTH SHADOWS_SOFT DOROD_HDR_ON
Variant Internal-PrePassLighting.glsl POINT SHADOWS_CUBE DOROD_HDR_ON
Variant Internal-PrePassLighting.glsl POINT SHADOWS_CUBE SHADOWS_SOFT DOROD_HDR_ON
Variant Internal-PrePassLighting.glsl POINT_COOKIE SHADOWS_CUBE DOROD_HDR_ON
Variant Internal-PrePassLighting.glsl POINT_COOKIE SHADOWS_CUBE SHADOWS_SOFT DOROD_HDR_ON
