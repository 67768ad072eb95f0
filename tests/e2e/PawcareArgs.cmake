# What the end-to-end runners share: the game's arguments and a headless SDL.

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
