# client_executable(NAME SOURCES...): an executable in build/bin linked against the game.
function(client_executable name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE game)
endfunction()

# client_tool(NAME SOURCES...): an executable in build/bin that needs only the platform layer.
function(client_tool name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE platform)
endfunction()
