# Shared build settings and the helper that makes one module library.

add_library(cartelio_warnings INTERFACE)
target_compile_options(cartelio_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(CARTELIO_SANITIZE)
  target_compile_options(cartelio_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(cartelio_warnings INTERFACE -fsanitize=address,undefined)
endif()

# cartelio_module(NAME <name> [QT <Qt targets...>] [DEPS <targets...>])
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
