# The optimisation level follows the build type, Release unless one is given.
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Debug, Release, RelWithDebInfo or MinSizeRel" FORCE)
endif()

# The single-precision blocks are defined operation by operation: no fused
# multiply-add and no fast-math on any target, whatever the build type.
add_compile_options(-ffp-contract=off -fno-fast-math -Wall -Wextra)
