# Fixture towns of towns_tests, compiled against scriptapi.dll. Included at the end of the tree by
# scriptapi/CMakeLists.txt.
lobby_script_town(town_gohome ${CMAKE_CURRENT_LIST_DIR}/script_towns/gohome FOR towns_tests)
