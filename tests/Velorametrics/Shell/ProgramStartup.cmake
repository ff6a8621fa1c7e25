# Starts the program on a virtual display with empty data and settings folders: it must open a
# new document window and quit cleanly (--check-startup).
# Arguments: -DPROGRAM=<velorametrics> -DHOME_DIR=<scratch folder>
find_program(XVFB_RUN xvfb-run)
if(NOT XVFB_RUN)
  message(FATAL_ERROR "xvfb-run is missing: run scripts/install-deps.sh (Debian package xvfb)")
endif()
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/data" "${HOME_DIR}/config" "${HOME_DIR}/runtime")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${HOME_DIR}/data" "XDG_CONFIG_HOME=${HOME_DIR}/config"
          "XDG_RUNTIME_DIR=${HOME_DIR}/runtime" --unset=QT_QPA_PLATFORM
          "${XVFB_RUN}" -a "${PROGRAM}" --check-startup
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  TIMEOUT 170)
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "velorametrics --check-startup ended with ${result}:\n${errors}")
endif()
if(NOT output MATCHES "a document window opened")
  message(FATAL_ERROR "velorametrics showed no document window:\n${errors}")
endif()
