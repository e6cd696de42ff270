# One mip level of a cubemap blurred onto the next level's face.
Shader Hidden/CubeBlur
Property _Texel Float 1
Property _Scale Float 1
Property _Radius Float 3
Property _Level Float 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Hidden-CubeBlur.glsl
