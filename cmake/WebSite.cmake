# Puts the static site together in SITE: the page (PAGE), the code (CODE),
# the pictures and effects from ASSETS as one package, the tracks as files.
file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}/Sound")
string(REPLACE " " ";" PAGE "${PAGE}")
file(COPY ${PAGE} DESTINATION "${SITE}")
file(COPY "${CODE}/vexo2.js" "${CODE}/vexo2.wasm" DESTINATION "${SITE}")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${PACKAGER} assets.data
          --preload "${ASSETS}/Bitmap@/vexo2/Bitmap" "${ASSETS}/Sound@/vexo2/Sound"
          --exclude "*.mp3" --js-output=assets.js --no-node
  WORKING_DIRECTORY "${SITE}"
  RESULT_VARIABLE failed ERROR_VARIABLE said)
# Quiet unless it fails: it always reminds of a link flag the game has.
if(failed)
  message(FATAL_ERROR "packing the pictures and effects failed: ${said}")
endif()
# The tracks the page serves, with their sizes: the page knows them before
# any is fetched.
file(GLOB tracks "${ASSETS}/Sound/*.mp3")
set(list "")
foreach(t IN LISTS tracks)
  get_filename_component(name "${t}" NAME)
  file(SIZE "${t}" size)
  file(COPY "${t}" DESTINATION "${SITE}/Sound")
  string(APPEND list "  \"Sound/${name}\": ${size},\n")
endforeach()
file(WRITE "${SITE}/tracks.js" "// Generated: the music tracks beside the page, and their sizes in bytes.\nvar vexo2Tracks = {\n${list}};\n")
