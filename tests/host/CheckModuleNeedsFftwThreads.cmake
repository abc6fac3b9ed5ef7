# Fails unless the shared object MODULE names FFTW's threads library among the libraries it needs:
# that library holds the thread-safe planner the real-FFT layer switches on, so it must load with
# the module in any host.
# cmake -DREADELF=<readelf> -DMODULE=<module.so> -P CheckModuleNeedsFftwThreads.cmake
execute_process(COMMAND "${READELF}" -d "${MODULE}" OUTPUT_VARIABLE dynamicSection RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read the dynamic section of ${MODULE}")
endif()
if(NOT dynamicSection MATCHES "\\(NEEDED\\)[^\n]*\\[libfftw3f_threads\\.so")
  message(FATAL_ERROR "${MODULE} does not need libfftw3f_threads")
endif()
message(STATUS "${MODULE} needs libfftw3f_threads")
