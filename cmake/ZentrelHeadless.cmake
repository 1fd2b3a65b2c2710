# The plug-in class on the headless base: what the unit tests and the chain benchmark drive.
add_library(zentrel_plugin_headless STATIC ${CMAKE_SOURCE_DIR}/Zentrel.cpp)
target_include_directories(zentrel_plugin_headless PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(zentrel_plugin_headless PUBLIC zentrel_dsp zentrel_framework_core)
