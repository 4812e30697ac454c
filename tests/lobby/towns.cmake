# Fixture towns of lobby_tests, compiled against scriptapi.dll. Included at the end of the tree by
# scriptapi/CMakeLists.txt.
lobby_script_town(town_services ${CMAKE_CURRENT_LIST_DIR}/script_towns/services FOR lobby_tests)
