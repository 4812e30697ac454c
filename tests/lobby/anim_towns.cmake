# Fixture towns of lobby_tests' animation suite, compiled against scriptapi.dll. Included at the end of
# the tree by scriptapi/CMakeLists.txt.
lobby_script_town(town_anim ${CMAKE_CURRENT_LIST_DIR}/script_towns/anim FOR lobby_tests)
