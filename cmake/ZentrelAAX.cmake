# The plug-in class on the AAX base with the AAX description: a static
# library for the tests (no AAX SDK, so no loadable AAX module).
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH zentrel_aax_root)
if(EXISTS "${zentrel_aax_root}/Zentrel.cpp")
  add_library(zentrel_aax STATIC
    "${zentrel_aax_root}/Zentrel.cpp"
    "${zentrel_aax_root}/IPlugAAX_Describe.cpp"
  )
  target_compile_definitions(zentrel_aax PUBLIC ZENTREL_AAX)
  target_include_directories(zentrel_aax PUBLIC "${zentrel_aax_root}")
  target_link_libraries(zentrel_aax PUBLIC zentrel_dsp zentrel_framework zentrel_aax_framework)
  # The registration entry, which calls this library's DescribeAaxEffect.
  target_link_libraries(zentrel_aax PRIVATE zentrel_aax_entry)
endif()
