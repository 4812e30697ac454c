# Fixture towns of parents_tests, compiled against scriptapi.dll. Included at the end of the tree by
# scriptapi/CMakeLists.txt.
lobby_script_town(town_adverts ${CMAKE_CURRENT_LIST_DIR}/script_towns/adverts FOR parents_tests)
