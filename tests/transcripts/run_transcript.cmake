# Runs one golden transcript and compares what the program printed with the
# expected files, byte for byte.
#
#   cmake -DTALLYWICK=path/to/tallywick -DTRANSCRIPT=dir/NAME -DWORK=scratch/NAME
#         -P run_transcript.cmake
#
# The runs are TRANSCRIPT.script alone, or TRANSCRIPT.1.script,
# TRANSCRIPT.2.script, ... in order (a restart between two runs). All runs
# share the defaults file WORK.defaults, which starts absent. Their standard
# output, run after run, must equal TRANSCRIPT.out and their standard error
# TRANSCRIPT.err; every run must exit with status 0. On a mismatch the actual
# output is left in WORK.actual.out / WORK.actual.err.

foreach(variable TALLYWICK TRANSCRIPT WORK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_transcript.cmake needs -D${variable}=...")
  endif()
endforeach()

if(EXISTS "${TRANSCRIPT}.script")
  set(runs "${TRANSCRIPT}.script")
else()
  file(GLOB runs "${TRANSCRIPT}.[1-9].script")
  list(SORT runs)
endif()
if(NOT runs)
  message(FATAL_ERROR "no script for ${TRANSCRIPT}")
endif()

get_filename_component(work_dir "${WORK}" DIRECTORY)
file(MAKE_DIRECTORY "${work_dir}")
file(REMOVE "${WORK}.defaults")

set(actual_out "")
set(actual_err "")
foreach(run ${runs})
  execute_process(
    COMMAND "${TALLYWICK}" --script "${run}" --defaults "${WORK}.defaults"
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status)
  string(APPEND actual_out "${out}")
  string(APPEND actual_err "${err}")
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${run} exited with status ${status}:\n${err}")
  endif()
endforeach()

file(READ "${TRANSCRIPT}.out" expected_out)
file(READ "${TRANSCRIPT}.err" expected_err)
set(failed "")
foreach(stream out err)
  if(NOT actual_${stream} STREQUAL expected_${stream})
    file(WRITE "${WORK}.actual.${stream}" "${actual_${stream}}")
    execute_process(COMMAND diff -u "${TRANSCRIPT}.${stream}" "${WORK}.actual.${stream}"
                    OUTPUT_VARIABLE difference)
    string(APPEND failed "${TRANSCRIPT}.${stream} differs:\n${difference}\n")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
