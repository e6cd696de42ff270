# A copy of a depth texture into the depth buffer (and its value as colour).
Shader Hidden/BlitCopyDepth
Property _MainTex Texture2D white
SubShader
Pass
Cull Off
ZWrite On
ZTest Always
Blend Off
Variant Hidden-BlitCopyDepth.glsl
