# Regenerates the localization table into OUTPUT and compares it byte for byte
# with the committed resources/Configs/localization.csv.
set(committed ${ROOT}/resources/Configs/localization.csv)
set(python /usr/bin/python3)
if(NOT EXISTS ${python})
  message(FATAL_ERROR "${python} is missing (Debian's python3 package)")
endif()
file(REMOVE ${OUTPUT})
execute_process(
  COMMAND ${python} ${ROOT}/tools/l10n/generate_localization.py --output ${OUTPUT}
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed (${status}):\n${errors}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E compare_files ${committed} ${OUTPUT}
  RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${committed} differs from the generator's output ${OUTPUT}; "
                      "run /usr/bin/python3 tools/l10n/generate_localization.py")
endif()
