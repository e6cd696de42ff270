# Two cubemaps blended on one mip level of a cube face.
Shader Hidden/CubeBlend
Property _value Float 0
Property _Level Float 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Hidden-CubeBlend.glsl
