# client_executable(NAME SOURCES...): an executable in build/bin linked against the game.
function(client_executable name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE game)
endfunction()

# client_library_for(OUT SOURCE): the smallest of our libraries that SOURCE's quoted includes need:
# `platform` when it includes only the engine, `game_net` when it includes only the engine and the
# network code that library holds, `game` otherwise.
function(client_library_for out src)
  file(STRINGS ${src} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+/")
  set(library platform)
  foreach(line ${includes})
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*" "\\1" header "${line}")
    if(header MATCHES "^platform/" OR header MATCHES "^support/" OR header MATCHES "^standalone/")
      continue()
    elseif(header MATCHES "^framework/net/(Frame|ByteStreamBuff|eProtocal|BattleMessages|InputMerge)\\.h$")
      set(library game_net)
    else()
      set(library game)
      break()
    endif()
  endforeach()
  set(${out} ${library} PARENT_SCOPE)
endfunction()
