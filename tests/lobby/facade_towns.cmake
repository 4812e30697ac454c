# The fixture town of lobby_tests' facade suite: the everyday engine calls of town scripts, compiled
# against scriptapi.dll. Included at the end of the tree by scriptapi/CMakeLists.txt.
lobby_script_town(town_facade ${CMAKE_CURRENT_LIST_DIR}/script_towns/facade FOR lobby_tests)
