# Lines and shapes in their vertex colour.
Shader Internal-Colored.shader
SubShader
Tag Queue Transparent
Pass
Cull Off
ZWrite Off
ZTest LEqual
Blend SrcAlpha OneMinusSrcAlpha
Variant VertexColor.glsl
