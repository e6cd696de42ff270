# Geometry in one colour, _Color, opaque.
Shader Unlit/Color
Property _Color Color 1 1 1 1
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Unlit-Color.glsl
