# morvane_art_set(<target> NAMESPACE <ns> HEADER <include path>
#                 IMAGES <name> <svg> <width> <height> <key>|none ...)
#
# Renders the SVG files (relative to the calling folder) at the given pixel
# sizes and makes the STATIC library <target> defining them as art::Image
# values. The header is generated under ${CMAKE_BINARY_DIR}, so code includes
# it by HEADER (for example "art/click/ClickArt.h"). A name "pic[3]" is an
# element of the array pic; elements not given are empty (0 x 0). <key> is the
# key colour as RRGGBB hex for sprites, none for opaque pictures. PNG previews
# land in ${CMAKE_CURRENT_BINARY_DIR}/preview.
function(morvane_art_set target)
  cmake_parse_arguments(A "" "NAMESPACE;HEADER" "IMAGES" ${ARGN})
  if(NOT A_NAMESPACE OR NOT A_HEADER OR NOT A_IMAGES)
    message(FATAL_ERROR "morvane_art_set(${target}): NAMESPACE, HEADER and IMAGES are required")
  endif()
  list(LENGTH A_IMAGES count)
  math(EXPR rest "${count} % 5")
  if(NOT rest EQUAL 0)
    message(FATAL_ERROR "morvane_art_set(${target}): IMAGES come as <name> <svg> <width> <height> <key>")
  endif()

  set(arguments)
  set(svgs)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 5)
    math(EXPR s "${i} + 1")
    math(EXPR w "${i} + 2")
    math(EXPR h "${i} + 3")
    math(EXPR k "${i} + 4")
    list(GET A_IMAGES ${i} name)
    list(GET A_IMAGES ${s} svg)
    list(GET A_IMAGES ${w} width)
    list(GET A_IMAGES ${h} height)
    list(GET A_IMAGES ${k} key)
    get_filename_component(svg ${svg} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND svgs ${svg})
    list(APPEND arguments ${name} ${svg} ${width} ${height} ${key})
  endforeach()
  list(REMOVE_DUPLICATES svgs)

  get_filename_component(stem ${A_HEADER} NAME_WE)
  set(header ${CMAKE_BINARY_DIR}/${A_HEADER})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${stem}.cpp)
  set(data ${CMAKE_CURRENT_BINARY_DIR}/${stem}.bin)
  set(preview ${CMAKE_CURRENT_BINARY_DIR}/preview)
  get_filename_component(header_dir ${header} DIRECTORY)

  add_custom_command(
    OUTPUT ${header} ${source} ${data}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${header_dir} ${preview}
    # In sanitizer builds the tool runs too; the libraries' own leaks are not ours.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:artc> --namespace ${A_NAMESPACE} --header ${header} --include ${A_HEADER}
            --source ${source} --data ${data} --preview ${preview} ${arguments}
    DEPENDS artc ${svgs}
    COMMENT "Rendering ${A_NAMESPACE} art"
    VERBATIM)

  add_library(${target} STATIC ${source} ${header})
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
endfunction()
