# cmake -DBUILD_DIR=<build tree> -DHOME_DIR=<scratch folder> -DBUNDLE=<bundle name> -P check_install.cmake
# Installs one bundle component with HOME pointing at a scratch folder and checks the bundle landed there.
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DESTDIR "HOME=${HOME_DIR}"
                        "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component "${BUNDLE}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(bundle "${HOME_DIR}/.vst3/${BUNDLE}.vst3/Contents")
if(NOT EXISTS "${bundle}/x86_64-linux/${BUNDLE}.so")
  message(FATAL_ERROR "missing ${bundle}/x86_64-linux/${BUNDLE}.so")
endif()
if(NOT IS_DIRECTORY "${bundle}/Resources")
  message(FATAL_ERROR "missing ${bundle}/Resources")
endif()
file(REMOVE_RECURSE "${HOME_DIR}")
