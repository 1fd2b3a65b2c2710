# The plug-in class on the VST3 base, shared by the bundle and the tests that need it in-process.
add_library(zentrel_plugin_vst3 STATIC ${CMAKE_SOURCE_DIR}/Zentrel.cpp)
target_compile_definitions(zentrel_plugin_vst3 PUBLIC ZENTREL_VST3)
target_include_directories(zentrel_plugin_vst3 PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(zentrel_plugin_vst3 PUBLIC zentrel_dsp zentrel_framework_core zentrel_framework_vst3)
set_target_properties(zentrel_plugin_vst3 PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

# The editor's images and font, which the bundle carries in Contents/Resources.
set(zentrel_resources BG@2x.png KNOB@2x.png TIME@2x.png SW@2x.png VU@2x.png Roboto-Regular.ttf)
list(TRANSFORM zentrel_resources PREPEND "${CMAKE_SOURCE_DIR}/resources/")

# The VST3 bundle: Zentrel.vst3/Contents/x86_64-linux/Zentrel.so, installed into ~/.vst3 by `cmake --install`.
zentrel_add_vst3_bundle(Zentrel Zentrel ${CMAKE_SOURCE_DIR}/ZentrelVST3Entry.cpp RESOURCES ${zentrel_resources})
target_link_libraries(Zentrel PRIVATE zentrel_plugin_vst3)
