# The plug-in class on the AAX base with the AAX description: a static
# library for the tests (no AAX SDK, so no loadable AAX module).
add_library(zentrel_plugin_aax STATIC
  ${CMAKE_SOURCE_DIR}/Zentrel.cpp
  ${CMAKE_SOURCE_DIR}/IPlugAAX_Describe.cpp)
target_compile_definitions(zentrel_plugin_aax PUBLIC ZENTREL_AAX)
target_include_directories(zentrel_plugin_aax PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(zentrel_plugin_aax PUBLIC zentrel_dsp zentrel_framework_core zentrel_framework_aax)
# The registration entry, which calls this library's DescribeAaxEffect.
target_link_libraries(zentrel_plugin_aax PRIVATE zentrel_framework_aax_entry)
