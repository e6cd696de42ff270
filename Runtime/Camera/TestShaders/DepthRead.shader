# A depth texture's values as 24-bit numbers in the colour bytes.
Shader Test/DepthRead
Property _MainTex Texture2D white
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant DepthRead.glsl
