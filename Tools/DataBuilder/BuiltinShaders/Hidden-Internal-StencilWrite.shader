# The stencil volume mark of the deferred path's lights and probes: only
# the stencil is written (its states are set by the path).
Shader Hidden/Internal-StencilWrite
SubShader
Pass
Cull Off
ZWrite Off
ColorMask 0
Variant Hidden-Internal-StencilWrite.glsl
