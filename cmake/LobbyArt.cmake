# The app's resources as built: ${CMAKE_BINARY_DIR}/resources is a copy of resources/ with every art and
# tune recipe rendered by lobby-art (app/art/) into the PNGs and WAVs it names, in the same folder, and
# the recipes left out. The suites read it (LOBBY_RESOURCES, cmake/LobbyTargets.cmake) and lobby-content
# packs the app package from it. Any change under resources/, or to the generator, renders it again.
#
# Included from app/CMakeLists.txt, after the art library and tool exist.
set(LOBBY_BUILT_RESOURCES ${CMAKE_BINARY_DIR}/resources)
# The suites are set up in another folder: they find the folder through the cache.
set(LOBBY_BUILT_RESOURCES ${LOBBY_BUILT_RESOURCES} CACHE INTERNAL "The rendered resources folder")
file(GLOB_RECURSE _art_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*)
set(LOBBY_RESOURCES_STAMP ${CMAKE_BINARY_DIR}/art_work/resources.stamp)
add_custom_command(
  OUTPUT ${LOBBY_RESOURCES_STAMP}
  # A build tool under the sanitizers: its leaks, if any, don't fail the build.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:lobby_art>
          ${PROJECT_SOURCE_DIR}/resources ${LOBBY_BUILT_RESOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${LOBBY_RESOURCES_STAMP}
  DEPENDS lobby_art ${_art_resources}
  COMMENT "Rendering the app's resources into ${LOBBY_BUILT_RESOURCES}"
  VERBATIM)
add_custom_target(lobby_resources ALL DEPENDS ${LOBBY_RESOURCES_STAMP})
