# The error shader: whatever cannot run draws flat magenta.
Shader Internal-ErrorShader.shader
SubShader
Tag RenderType Opaque
Pass
Cull Off
ZWrite On
ZTest LEqual
Blend Off
Variant Internal-ErrorShader.glsl
