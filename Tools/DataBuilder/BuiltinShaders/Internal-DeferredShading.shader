# The deferred shading path's material: pass 0 adds one light, read from the
# geometry buffer, to the lighting target (its stencil, depth and cull
# states are set by the path), with the lit material's light types, cookies
# and shadows (Internal-DeferredShading-Light.glsl; a directional light
# without a cookie Internal-DeferredShading-Directional.glsl); pass 1
# composes the lighting into the camera's target. The light's falloff and
# cookie textures are the path's own, so the material declares none of its
# own that would stand in for them.
Shader Hidden/Internal-DeferredShading
Property _LightBuffer Texture2D black
SubShader
Pass
ZWrite Off
Blend One One
Variant Internal-DeferredShading-Light.glsl POINT
Variant Internal-DeferredShading-Light.glsl SPOT
Variant Internal-DeferredShading-Directional.glsl DIRECTIONAL
Variant Internal-DeferredShading-Light.glsl POINT_COOKIE
Variant Internal-DeferredShading-Light.glsl DIRECTIONAL_COOKIE
Variant Internal-DeferredShading-Directional.glsl DIRECTIONAL SHADOWS_SCREEN
Variant Internal-DeferredShading-Light.glsl DIRECTIONAL_COOKIE SHADOWS_SCREEN
Variant Internal-DeferredShading-Light.glsl SPOT SHADOWS_DEPTH
Variant Internal-DeferredShading-Light.glsl SPOT SHADOWS_DEPTH SHADOWS_SOFT
Variant Internal-DeferredShading-Light.glsl POINT SHADOWS_CUBE
Variant Internal-DeferredShading-Light.glsl POINT SHADOWS_CUBE SHADOWS_SOFT
Variant Internal-DeferredShading-Light.glsl POINT_COOKIE SHADOWS_CUBE
Variant Internal-DeferredShading-Light.glsl POINT_COOKIE SHADOWS_CUBE SHADOWS_SOFT
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Internal-DeferredShading-Final.glsl
