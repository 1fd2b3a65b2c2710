# The VST3 bundle: Zentrel.vst3/Contents/x86_64-linux/Zentrel.so, installed into ~/.vst3 by `cmake --install`.
zentrel_add_vst3_bundle(Zentrel Zentrel
  ${CMAKE_SOURCE_DIR}/Zentrel.cpp
  ${CMAKE_SOURCE_DIR}/ZentrelVST3Entry.cpp)
target_compile_definitions(Zentrel PRIVATE ZENTREL_VST3)
target_include_directories(Zentrel PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(Zentrel PRIVATE zentrel_dsp zentrel_framework zentrel_vst3)
