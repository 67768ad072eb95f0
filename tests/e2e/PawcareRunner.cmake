# What the end-to-end runners share: the game's arguments, a headless SDL and the checks of a finished run.

# pawcare_args(OUT TEXT): the "|"-separated arguments in TEXT as a list, with %WORK% and %E2E% standing
# for the work folder and the end-to-end folder.
function(pawcare_args out text)
  string(REPLACE "|" ";" args "${text}")
  set(expanded)
  foreach(a IN LISTS args)
    string(REPLACE "%WORK%" "${WORK}" a "${a}")
    string(REPLACE "%E2E%" "${E2E}" a "${a}")
    list(APPEND expanded "${a}")
  endforeach()
  set(${out} "${expanded}" PARENT_SCOPE)
endfunction()

set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)

# pawcare_check_exit(WHAT CODE WANT OUT): appends to `failed` when the exit code CODE is not WANT or
# the run's output OUT does not match the regex OUTPUT (when one is given); WHAT names the run.
function(pawcare_check_exit what code want out)
  if(NOT "${code}" STREQUAL "${want}")
    string(APPEND failed "${what} exited with ${code}, wanted ${want}\n")
  endif()
  if(NOT "${OUTPUT}" STREQUAL "" AND NOT out MATCHES "${OUTPUT}")
    string(APPEND failed "${what}'s output does not match: ${OUTPUT}\n")
  endif()
  set(failed "${failed}" PARENT_SCOPE)
endfunction()
