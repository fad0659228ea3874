# Compiler settings shared by every target of the project.

# One interface target carries the warnings and sanitizer flags, so that they reach our own
# targets and never a program that merely links us.
add_library(zestrel_options INTERFACE)
target_compile_options(zestrel_options INTERFACE -Wall -Wextra
  # Messages name sources relative to the tree, never by the build machine's directories.
  -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
if(ZESTREL_WERROR)
  target_compile_options(zestrel_options INTERFACE -Werror)
endif()

if(ZESTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# The fuzz targets need clang's libFuzzer, and every library they link carries its coverage
# probes, so that the fuzzer sees the paths its bytes open inside the core too.
if(ZESTREL_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZESTREL_BUILD_FUZZERS needs clang++ (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# zestrel_library(NAME SOURCES...) declares one library of the tree: includes start at src/.
function(zestrel_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE zestrel_options)
endfunction()
