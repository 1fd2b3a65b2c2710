# cmake -DOBJDUMP=<objdump> -DNM=<nm> -DOBJECTS=<object files of the DSP library, joined by |>
#       -P check_kernel_isa.cmake
# Fails unless the DSP code keeps to baseline x86-64 outside its AVX kernel units (the
# convolution's and the waveshaper's), the AVX2 units use no AVX-512 registers, no unit
# uses a fused multiply-add, and the AVX units define no function that the linker could
# pick in place of another unit's.
string(REPLACE "|" ";" objects "${OBJECTS}")
set(failures "")
set(kernel_units_seen 0)
foreach(object IN LISTS objects)
  get_filename_component(unit "${object}" NAME)
  execute_process(COMMAND "${OBJDUMP}" -d --no-show-raw-insn "${object}" OUTPUT_VARIABLE code RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${object}")
  endif()
  if(code MATCHES "vfn?m(add|sub)")
    list(APPEND failures "${unit} uses a fused multiply-add")
  endif()

  if(unit MATCHES "^(Conv|Shaper)KernelAvx(2|512)\\.")
    math(EXPR kernel_units_seen "${kernel_units_seen} + 1")
    if(unit MATCHES "Avx2" AND code MATCHES "%zmm")
      list(APPEND failures "${unit} uses AVX-512 registers")
    endif()
    execute_process(COMMAND "${NM}" --defined-only "${object}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${NM} failed on ${object}")
    endif()
    string(REGEX MATCHALL "[0-9a-f]+ [TWVu] [^\n]+" shared "${symbols}")
    if(shared)
      list(APPEND failures "${unit} defines functions of external or weak linkage: ${shared}")
    endif()
  elseif(code MATCHES "%[yz]mm")
    list(APPEND failures "${unit} uses AVX registers outside the kernel units")
  endif()
endforeach()
if(NOT kernel_units_seen EQUAL 4)
  list(APPEND failures "expected an AVX2 and an AVX-512 kernel unit of each block, found ${kernel_units_seen}")
endif()

if(failures)
  string(REPLACE ";" "\n  " report "${failures}")
  message(FATAL_ERROR "Kernel instruction sets:\n  ${report}")
endif()
