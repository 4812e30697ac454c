# Fixture town of lobby_tests' media suite, compiled against scriptapi.dll. Included at the end of the
# tree by scriptapi/CMakeLists.txt.
lobby_script_town(town_media ${CMAKE_CURRENT_LIST_DIR}/script_towns/media FOR lobby_tests)
