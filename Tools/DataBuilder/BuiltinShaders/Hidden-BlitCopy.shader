# A plain copy of a texture through its scale and offset.
Shader Hidden/BlitCopy
Property _MainTex Texture2D white
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Hidden-BlitCopy.glsl
