# Runs pawcare with a fault planted by the monkey's test aid, checks that the monkey stops with 1 naming
# the broken check and the gesture, then runs again with the replay arguments it printed and checks that
# the same check breaks at the same gesture (the printed arguments are the whole command line, the seed
# included). ARGS as for pawcare_e2e (%WORK% for the work folder); the data folder is added here.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "%WORK%" "${WORK}" args "${args}")
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{PAWCARE_MONKEY_PLANT} 1)

function(run_monkey label)
  file(REMOVE_RECURSE ${WORK}/data)
  execute_process(COMMAND ${EMULATOR} ${PAWCARE} ${ARGN} --data-dir ${WORK}/data WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(all "${out}${err}")
  file(WRITE ${WORK}/${label}.log "${all}")
  if(NOT code EQUAL 1)
    message(FATAL_ERROR "${label} run: exit code ${code}, wanted 1 (log in ${WORK}/${label}.log)")
  endif()
  string(REGEX MATCH "Monkey: ([^;\n]*left on destroyed nodes at gesture [0-9]+ of [0-9]+ \\(frame [0-9]+\\)); replay it with ([^(\n]*) \\("
         found "${all}")
  if(NOT found)
    message(FATAL_ERROR "${label} run: no monkey failure naming the planted fault (log in ${WORK}/${label}.log)")
  endif()
  set(failure "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(hint "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

run_monkey(first ${args})
set(first "${failure}")
separate_arguments(replay UNIX_COMMAND "${hint}")
run_monkey(replay ${replay})
if(NOT failure STREQUAL first)
  message(FATAL_ERROR "the replay broke elsewhere:\n  first:  ${first}\n  replay: ${failure}")
endif()
message(STATUS "caught and replayed: ${first}")
