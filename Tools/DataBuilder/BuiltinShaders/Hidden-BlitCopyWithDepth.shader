# A copy of a colour texture together with the camera's depth texture.
Shader Hidden/BlitCopyWithDepth
Property _MainTex Texture2D white
Property _CameraDepthTexture Texture2D white
SubShader
Pass
Cull Off
ZWrite On
ZTest Always
Blend Off
Variant Hidden-BlitCopyWithDepth.glsl
