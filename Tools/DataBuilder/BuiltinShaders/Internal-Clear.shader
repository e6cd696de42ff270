# The clear shader: pass i clears colour when bit 0 of i is set, depth when
# bit 1 is, stencil when bit 2 is; the quad carries the clear colour as its
# vertex colour and lies on the far plane.
Shader Internal-Clear.shader
SubShader
Pass
Cull Off
ColorMask 0
ZWrite Off
ZTest Always
Blend Off
Variant VertexColor.glsl
Pass
Cull Off
ColorMask RGBA
ZWrite Off
ZTest Always
Blend Off
Variant VertexColor.glsl
Pass
Cull Off
ColorMask 0
ZWrite On
ZTest Always
Blend Off
Variant VertexColor.glsl
Pass
Cull Off
ColorMask RGBA
ZWrite On
ZTest Always
Blend Off
Variant VertexColor.glsl
Pass
Cull Off
ColorMask 0
ZWrite Off
ZTest Always
Stencil Ref 0 Comp Always Pass Replace
Blend Off
Variant VertexColor.glsl
Pass
Cull Off
ColorMask RGBA
ZWrite Off
ZTest Always
Stencil Ref 0 Comp Always Pass Replace
Blend Off
Variant VertexColor.glsl
Pass
Cull Off
ColorMask 0
ZWrite On
ZTest Always
Stencil Ref 0 Comp Always Pass Replace
Blend Off
Variant VertexColor.glsl
Pass
Cull Off
ColorMask RGBA
ZWrite On
ZTest Always
Stencil Ref 0 Comp Always Pass Replace
Blend Off
Variant VertexColor.glsl
