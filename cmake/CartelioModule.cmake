# Shared build settings and the helper that makes one module library.

add_library(cartelio_warnings INTERFACE)
target_compile_options(cartelio_warnings INTERFACE -Wall -Wextra -Wpedantic)
# The sanitizers are set for the whole build (every library, test, benchmark and the
# executable, test support and generated moc/rcc sources included), not per target, so
# nothing is left uninstrumented. UBSan errors abort, so a finding fails its test.
if(CARTELIO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # GCC's static bounds warning misfires on instrumented code (reads through Qt's
  # endian helpers from a QByteArray); AddressSanitizer checks those bounds at run time.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-array-bounds)
  endif()
endif()

# The fuzz build (clang only): every library instrumented for libFuzzer's coverage and
# the sanitizers; the targets in fuzz/ add the fuzzer's main at link time.
option(CARTELIO_FUZZ "Build the libFuzzer targets of fuzz/ (clang only)" OFF)
if(CARTELIO_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  # The fuzz targets drive the outside decoders themselves, in their own process.
  add_compile_definitions(CARTELIO_DECODE_IN_PROCESS)
  # Pictures of at most 16 megapixels, so that every legitimate input fits in 2 GB.
  add_compile_definitions(CARTELIO_FUZZ_LIMITS)
  add_link_options(-fsanitize=address,undefined)
endif()

# cartelio_module(NAME <name> [QT <Qt targets...>] [DEPS <targets...>] [UI_DEPS <targets...>])
# Builds the sources of src/<name> (all subfolders but ui) into cartelio_<name> and, when
# src/<name>/ui has sources, those into cartelio_<name>_ui (linking Qt Widgets).
function(cartelio_module)
  cmake_parse_arguments(M "" "NAME" "QT;DEPS;UI_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${M_NAME})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER sources EXCLUDE REGEX "/${M_NAME}/ui/")
  add_library(cartelio_${M_NAME} STATIC ${sources})
  add_library(Cartelio::${M_NAME} ALIAS cartelio_${M_NAME})
  target_include_directories(cartelio_${M_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(cartelio_${M_NAME} PUBLIC Qt6::Core Qt6::Gui ${M_QT} ${M_DEPS} PRIVATE cartelio_warnings)
  file(GLOB_RECURSE ui_sources CONFIGURE_DEPENDS ${dir}/ui/*.cpp ${dir}/ui/*.h)
  if(ui_sources)
    add_library(cartelio_${M_NAME}_ui STATIC ${ui_sources})
    add_library(Cartelio::${M_NAME}_ui ALIAS cartelio_${M_NAME}_ui)
    target_link_libraries(cartelio_${M_NAME}_ui PUBLIC cartelio_${M_NAME} Qt6::Widgets ${M_UI_DEPS} PRIVATE cartelio_warnings)
  endif()
endfunction()
