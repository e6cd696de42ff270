# The deferred shading path's material: pass 0 adds one light, read from the
# geometry buffer, to the lighting target (its stencil, depth and cull
# states are set by the path); pass 1 composes the lighting into the
# camera's target.
Shader Hidden/Internal-DeferredShading
Property _LightTexture0 Texture2D white
Property _LightTextureB0 Texture2D white
Property _LightBuffer Texture2D black
SubShader
Pass
ZWrite Off
Blend One One
Variant Internal-DeferredShading-Light.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Internal-DeferredShading-Final.glsl
