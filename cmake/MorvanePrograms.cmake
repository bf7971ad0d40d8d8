# How the kit's programs are declared: one function per kind, each with the
# dependencies that kind always has, so that a missing part stops the
# configure step instead of building something smaller.

# morvane_program(<name> DESTINATION <folder> SOURCES <files...> LIBS <libs...>)
# A program of the kit, laid out in <folder> of the built kit as installed.
function(morvane_program name)
  cmake_parse_arguments(P "" "DESTINATION" "SOURCES;LIBS" ${ARGN})
  if(NOT P_DESTINATION OR NOT P_SOURCES)
    message(FATAL_ERROR "morvane_program(${name}) needs DESTINATION and SOURCES")
  endif()
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${P_DESTINATION})
endfunction()

# morvane_game(<Name> ART <art target> [LIBS <libs...>] [DESKTOP_TOOLKIT])
# Called in the game's folder games/<kind>/<Name>: every .cpp there but
# main.cpp makes the library <name>_game (the model and frmGame, which the
# tests link), main.cpp makes the program Games/<Name>, and tests/ holds the
# game's tests. Every game has the shell and its own compiled-in art, and its
# windows on the games' own back end (platform/ui/x11); DESKTOP_TOOLKIT keeps
# a game whose windows need the desktop toolkit's widgets (popup menus,
# buttons with captions, text) on the GTK toolkit instead.
function(morvane_game name)
  cmake_parse_arguments(G "DESKTOP_TOOLKIT" "ART" "LIBS" ${ARGN})
  if(NOT G_ART)
    message(FATAL_ERROR "morvane_game(${name}) needs ART")
  endif()
  string(TOLOWER ${name} lower)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  add_library(${lower}_game STATIC ${sources})
  target_include_directories(${lower}_game PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  if(G_DESKTOP_TOOLKIT)
    set(windows platform_ui)
  else()
    set(windows platform_ui_x11)
  endif()
  target_link_libraries(${lower}_game PUBLIC game_shell ${windows} ${G_ART} ${G_LIBS})
  morvane_program(${name} DESTINATION ${MORVANE_GAMES_DIR} SOURCES main.cpp LIBS ${lower}_game)
  # Only the libraries the game calls are loaded at its start (the window
  # back end's text layer stays out of a game that shows no text).
  target_link_options(${name} PRIVATE -Wl,--as-needed)
  # A game shows its tutorial through the player program beside it.
  add_dependencies(${name} tutorial morvane-box)
  # The front-end package carries every game.
  set_property(GLOBAL APPEND PROPERTY MORVANE_GAME_PROGRAMS ${name})
  add_subdirectory(tests)
endfunction()
