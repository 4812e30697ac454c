# Fixture towns of script_tests and the benchmarks, compiled against scriptapi.dll. Included at the
# end of the tree by scriptapi/CMakeLists.txt.
lobby_script_town(town_basic ${CMAKE_CURRENT_LIST_DIR}/towns/basic FOR script_tests bench_script bench_lobby_frame)
lobby_script_town(town_second ${CMAKE_CURRENT_LIST_DIR}/towns/second FOR script_tests)
lobby_script_town(town_native ${CMAKE_CURRENT_LIST_DIR}/towns/native FOR script_tests)
lobby_script_town(town_records ${CMAKE_CURRENT_LIST_DIR}/towns/records FOR script_tests)
lobby_script_town(town_msg ${CMAKE_CURRENT_LIST_DIR}/towns/msg FOR script_tests)
lobby_script_town(town_invoke ${CMAKE_CURRENT_LIST_DIR}/towns/invoke FOR script_tests)
lobby_script_town(town_ui ${CMAKE_CURRENT_LIST_DIR}/towns/ui FOR script_tests lobby_tests)
