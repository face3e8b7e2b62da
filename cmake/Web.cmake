# The browser build (emcmake cmake): the same game logic and Planix as on
# Linux, the web backend, and the static site around them. The pictures and
# sounds come from a native build's generator (VEXO2_ASSET_DIR).
set(VEXO2_ASSET_DIR "" CACHE PATH "A native build folder holding the generated Bitmap/ and Sound/")
set(VEXO2_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the static site is put together")
if(NOT EXISTS "${VEXO2_ASSET_DIR}/Bitmap")
  message(FATAL_ERROR "VEXO2_ASSET_DIR (${VEXO2_ASSET_DIR}) holds no Bitmap/: build the native game first")
endif()

# The strict arithmetic as on Linux (vexo2_strict_math on Planix and the
# logic). Clang for WebAssembly answers -fno-unsafe-math-optimizations, which
# asks nothing of floating-point traps, with a warning that it keeps the
# target's only behaviour: no traps, the same as everywhere else.
target_compile_options(planix PRIVATE -Wno-unsupported-floating-point-opt)
target_compile_options(vexo2game PRIVATE -Wno-unsupported-floating-point-opt)

file(GLOB VEXO2_WEB_SOURCES CONFIGURE_DEPENDS game/platform/web/*.cpp)
add_library(platform_web STATIC ${VEXO2_WEB_SOURCES}
            game/platform/posix/Paths.cpp game/platform/posix/SafeOpen.cpp
            ${VEXO2_SHARED_DIR}/AssetChecks.cpp ${VEXO2_SHARED_DIR}/Raster.cpp)
target_include_directories(platform_web PUBLIC game/platform game/platform/web)
target_compile_options(platform_web PRIVATE ${VEXO2_WARNINGS})
# The painter asks GCC to vectorise one loop by name; clang does so unasked.
set_property(SOURCE ${VEXO2_SHARED_DIR}/Raster.cpp APPEND PROPERTY COMPILE_OPTIONS -Wno-unknown-attributes)

add_executable(vexo2web game/vexo2web.cpp)
target_link_libraries(vexo2web PRIVATE vexo2game platform_web vexo2game)
target_compile_options(vexo2web PRIVATE ${VEXO2_WARNINGS})
set_target_properties(vexo2web PROPERTIES OUTPUT_NAME vexo2 SUFFIX .js
                      LINK_DEPENDS ${CMAKE_SOURCE_DIR}/game/platform/web/WebFiles.js)
target_link_options(vexo2web PRIVATE
  # The game's loop sleeps where a page must hand back its thread: Asyncify
  # lets it, unchanged, with room for the deepest wait's stack.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  # The pictures and effects arrive as a package beside the code.
  -sFORCE_FILESYSTEM=1
  --js-library ${CMAKE_SOURCE_DIR}/game/platform/web/WebFiles.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','stringToUTF8','addRunDependency','removeRunDependency','FS_createPath','FS_createDataFile','FS_createPreloadedFile']")

# The site: the page, the code, the package of pictures and effects, and
# the music tracks as files of their own.
file(GLOB VEXO2_PAGE_FILES CONFIGURE_DEPENDS game/platform/web/page/*)
set(VEXO2_SITE_STAMP ${CMAKE_BINARY_DIR}/site.stamp)
add_custom_command(OUTPUT ${VEXO2_SITE_STAMP}
  COMMAND ${CMAKE_COMMAND} -DSITE=${VEXO2_SITE_DIR} -DASSETS=${VEXO2_ASSET_DIR}
          "-DPAGE=${VEXO2_PAGE_FILES}" -DCODE=$<TARGET_FILE_DIR:vexo2web>
          -DPACKAGER=${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py
          -P ${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${VEXO2_SITE_STAMP}
  DEPENDS vexo2web ${VEXO2_PAGE_FILES} ${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake ${VEXO2_ASSET_DIR}/assets.stamp
  COMMENT "Putting the web site together in ${VEXO2_SITE_DIR}"
  VERBATIM)
add_custom_target(vexo2-site ALL DEPENDS ${VEXO2_SITE_STAMP})
