# Edge detection's five modes as passes 0 to 4.
Shader Hidden/ImageEffects/EdgeDetection
Property _MainTex Texture2D white
Property _Sensitivity Vector 1 1 1 1
Property _BgColor Vector 1 1 1 1
Property _BgFade Float 0
Property _SampleDistance Float 1
Property _Exponent Float 1
Property _Threshold Float 0.2
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant EdgeDetection.glsl TRIANGLE_DEPTH_NORMALS
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant EdgeDetection.glsl ROBERTS_DEPTH_NORMALS
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant EdgeDetection.glsl SOBEL_DEPTH
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant EdgeDetection.glsl SOBEL_DEPTH_THIN
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant EdgeDetection.glsl LUMINANCE
