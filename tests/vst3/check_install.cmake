# cmake -DBUILD_DIR=<build tree> -DSCRATCH=<scratch folder> -DBUNDLE=<bundle name>
#       -DCONFIGURED_PREFIX=<CMAKE_INSTALL_PREFIX of the build> [-DDEFAULT_INSTALL=ON] -P check_install.cmake
#
# Installs the bundle's components the ways packagers and users do and checks each result: the
# bundle's file tree as built lands at the expected place, nothing else is written, and the module
# is the one the build made. With DEFAULT_INSTALL the bundle is part of the plain `cmake --install`.
set(built "${BUILD_DIR}/${BUNDLE}.vst3")
set(module "Contents/x86_64-linux/${BUNDLE}.so")
file(GLOB_RECURSE built_tree LIST_DIRECTORIES true RELATIVE "${built}" "${built}/*")
list(SORT built_tree)

# Runs `cmake --install <build> <arguments>` with the environment variables given before "--".
function(run_install)
  cmake_parse_arguments(ARG "" "" "ENV;ARGS" ${ARGN})
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DESTDIR ${ARG_ENV}
                          "${CMAKE_COMMAND}" --install "${BUILD_DIR}" ${ARG_ARGS}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install ${ARG_ARGS} failed:\n${output}")
  endif()
endfunction()

# The scratch folder must hold exactly the bundle at <relative path>, equal to the built one.
function(expect_only_bundle case relative_path)
  file(GLOB_RECURSE written LIST_DIRECTORIES true RELATIVE "${SCRATCH}" "${SCRATCH}/*")
  set(expected "")
  set(parent "${relative_path}")
  while(NOT parent STREQUAL "")
    list(APPEND expected "${parent}")
    get_filename_component(parent "${parent}" DIRECTORY)
  endwhile()
  foreach(entry IN LISTS built_tree)
    list(APPEND expected "${relative_path}/${entry}")
  endforeach()
  list(SORT expected)
  list(SORT written)
  if(NOT written STREQUAL expected)
    string(REPLACE ";" "\n  " written "${written}")
    string(REPLACE ";" "\n  " expected "${expected}")
    message(FATAL_ERROR "${case}: wrote\n  ${written}\nexpected\n  ${expected}")
  endif()
  file(SHA256 "${built}/${module}" built_hash)
  file(SHA256 "${SCRATCH}/${relative_path}/${module}" installed_hash)
  if(NOT built_hash STREQUAL installed_hash)
    message(FATAL_ERROR "${case}: the installed ${module} differs from the built one")
  endif()
endfunction()

function(start_case)
  file(REMOVE_RECURSE "${SCRATCH}")
  file(MAKE_DIRECTORY "${SCRATCH}")
endfunction()

# A prefix given to the install.
start_case()
run_install(ARGS --component ${BUNDLE} --prefix "${SCRATCH}/prefix")
expect_only_bundle("--prefix" "prefix/lib/vst3/${BUNDLE}.vst3")

# A staged install under DESTDIR, into the prefix the build was configured with.
start_case()
run_install(ENV "DESTDIR=${SCRATCH}/stage" ARGS --component ${BUNDLE})
expect_only_bundle("DESTDIR" "stage${CONFIGURED_PREFIX}/lib/vst3/${BUNDLE}.vst3")

# A package build: DESTDIR and a prefix together.
start_case()
run_install(ENV "DESTDIR=${SCRATCH}/stage" ARGS --component ${BUNDLE} --prefix /usr)
expect_only_bundle("DESTDIR with --prefix" "stage/usr/lib/vst3/${BUNDLE}.vst3")

# The per-user folder of whoever installs.
start_case()
run_install(ENV "HOME=${SCRATCH}/home" ARGS --component ${BUNDLE}-user)
expect_only_bundle("per-user" "home/.vst3/${BUNDLE}.vst3")

# The plain install of the whole build: this bundle and no other, or nothing of this bundle.
start_case()
run_install(ENV "DESTDIR=${SCRATCH}/stage" "HOME=${SCRATCH}/home")
if(DEFAULT_INSTALL)
  expect_only_bundle("default install" "stage${CONFIGURED_PREFIX}/lib/vst3/${BUNDLE}.vst3")
elseif(EXISTS "${SCRATCH}/stage${CONFIGURED_PREFIX}/lib/vst3/${BUNDLE}.vst3" OR EXISTS "${SCRATCH}/home")
  message(FATAL_ERROR "default install: ${BUNDLE} is installed although it is excluded")
endif()

file(REMOVE_RECURSE "${SCRATCH}")
