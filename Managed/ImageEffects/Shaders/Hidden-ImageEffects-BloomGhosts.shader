# Bloom's ghosts: one pass added onto the target.
Shader Hidden/ImageEffects/BloomGhosts
Property _MainTex Texture2D white
Property _TintA Vector 0.4 0.4 0.8 0.75
Property _TintB Vector 0.4 0.8 0.8 0.75
Property _TintC Vector 0.8 0.4 0.8 0.75
Property _TintD Vector 0.8 0.4 0 0.75
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend One One
Variant BloomGhosts.glsl
