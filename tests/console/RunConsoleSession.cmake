# Runs one console session in a fresh folder with a few input files, and compares what the
# program printed, its exit status and the files it left with the expected text.
#
# Header lines of a session, all optional:
#   # args: ARG...     extra command-line arguments
#   # mode: script     pass the session as a script file instead of standard input
#   # status: N        the expected exit status (default 0)
cmake_minimum_required(VERSION 3.16)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/out "${WORK_DIR}/my dir")
file(WRITE "${WORK_DIR}/my dir/a b.stp" "solid\n")
file(WRITE ${WORK_DIR}/part.stp "solid\n")
file(WRITE ${WORK_DIR}/path.traj "0 0 0\n")
file(WRITE ${WORK_DIR}/steel.mat "E 210e9\n")

file(STRINGS ${SESSION} header REGEX "^# (args|mode|status): ")
set(args)
set(mode stdin)
set(expected_status 0)
foreach(line ${header})
    if(line MATCHES "^# args: (.*)$")
        separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_1}")
        list(APPEND args ${extra})
    elseif(line MATCHES "^# mode: (.*)$")
        set(mode ${CMAKE_MATCH_1})
    elseif(line MATCHES "^# status: (.*)$")
        set(expected_status ${CMAKE_MATCH_1})
    endif()
endforeach()

if(mode STREQUAL "script")
    execute_process(COMMAND ${CONSOLE} ${args} ${SESSION}
        WORKING_DIRECTORY ${WORK_DIR}
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
else()
    execute_process(COMMAND ${CONSOLE} ${args}
        INPUT_FILE ${SESSION}
        WORKING_DIRECTORY ${WORK_DIR}
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
endif()

string(APPEND output "--- exit status ${status}\n")
if(errors)
    string(APPEND output "--- standard error\n${errors}")
endif()
file(GLOB_RECURSE left RELATIVE ${WORK_DIR} ${WORK_DIR}/*.inp)
list(SORT left)
foreach(file ${left})
    file(READ ${WORK_DIR}/${file} content)
    string(APPEND output "--- ${file}\n${content}")
endforeach()

get_filename_component(dir ${SESSION} DIRECTORY)
get_filename_component(name ${SESSION} NAME_WE)
set(expected_file ${dir}/${name}.expected)
file(WRITE ${WORK_DIR}/actual.txt "${output}")
if(NOT EXISTS ${expected_file})
    message(FATAL_ERROR "no ${expected_file}; the session printed:\n${output}")
endif()
file(READ ${expected_file} expected)
if(NOT output STREQUAL expected)
    execute_process(COMMAND diff -u ${expected_file} ${WORK_DIR}/actual.txt OUTPUT_VARIABLE diff)
    message(FATAL_ERROR "the session printed something else than expected:\n${diff}")
endif()
if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "exit status ${status}, expected ${expected_status}")
endif()
