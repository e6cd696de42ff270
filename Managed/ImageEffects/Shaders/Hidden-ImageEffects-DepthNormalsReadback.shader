# The showcase's depth-and-normals read-back: pass 0 the camera's
# depth-normals texture's first three bytes, pass 1 its fourth in red.
Shader Hidden/ImageEffects/DepthNormalsReadback
Property _MainTex Texture2D white
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthNormalsReadback.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthNormalsReadback.glsl FOURTH
