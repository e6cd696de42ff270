# One mip level of a cubemap copied onto a cube face.
Shader Hidden/CubeCopy
Property _Level Float 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Hidden-CubeCopy.glsl
