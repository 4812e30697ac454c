# Fixture assemblies of interp_tests, compiled without the script API. Included at the end of the
# tree by scriptapi/CMakeLists.txt.
foreach(name plain icalls pinvoke spins)
  lobby_script_town(interp_${name} ${CMAKE_CURRENT_LIST_DIR}/assemblies/${name} NO_API FOR interp_tests)
endforeach()
lobby_script_town(interp_foreign_ref ${CMAKE_CURRENT_LIST_DIR}/assemblies/foreign_ref NO_API
                  REFERENCES System.Xml.dll FOR interp_tests)
