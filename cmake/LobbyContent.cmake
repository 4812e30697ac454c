# The sample towns under samples/towns, built into content:
#   <build>/content/      the content server's folder: API replies, art bundles, town heads, zips,
#                         patches and single files (see app/lobby_content.cpp for the layout)
#   <build>/app_package/  a packaged resources folder: the app's resources/, the encrypted packaged town
#                         list, every town's art, the packaged towns' files and the promotion pop-ups
#   <build>/content_history/  every version's head and whole zip, for installs made at an older version
# Each town's scripts are compiled with mcs (lobby_script_town); lobby-content authors the script fields
# of its scenes with the script runtime's record writer and packs its bundles with the bundle packer.
#
# Needs lobby_script_town (scriptapi/), the lobby_content target (app/), which includes this file, and the
# rendered resources (LobbyArt.cmake). A town's art and bundle folders may hold recipes: lobby-content
# renders them before packing.
set(LOBBY_CONTENT_BASE_URL "http://127.0.0.1:9089" CACHE STRING
    "Base address of the content server that the sample town list points at")
# The towns in the order of the lobby's road; the packaged towns also ship inside app_package. The
# promotion items (sister apps, no package) take their place on the road, each after the town at the same
# place in LOBBY_PROMOTION_AFTER: a card pop-up's item and the strips pop-up's item ("town_tolvik").
set(LOBBY_SAMPLE_TOWNS town_meadow town_harbor town_barn town_treehouse town_tower town_bakery town_rocket
    town_pond)
set(LOBBY_PACKAGED_TOWNS town_harbor town_treehouse town_bakery)
set(LOBBY_SAMPLE_PROMOTIONS town_paintbox town_tolvik)
set(LOBBY_PROMOTION_AFTER town_treehouse town_tower)
list(LENGTH LOBBY_SAMPLE_PROMOTIONS _promotions)
list(LENGTH LOBBY_PROMOTION_AFTER _places)
if(NOT _promotions EQUAL _places)
  message(FATAL_ERROR "LOBBY_PROMOTION_AFTER names one town for each of LOBBY_SAMPLE_PROMOTIONS")
endif()
# Adding a town is adding its folder: every other folder under samples/towns with a town.json and scripts/
# joins the end of the road, in name order, without an edit here.
file(GLOB _sample_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/samples/towns/*)
list(SORT _sample_dirs)
foreach(_dir IN LISTS _sample_dirs)
  get_filename_component(_name ${_dir} NAME)
  if(EXISTS ${_dir}/town.json AND IS_DIRECTORY ${_dir}/scripts AND NOT _name IN_LIST LOBBY_SAMPLE_TOWNS
     AND NOT _name IN_LIST LOBBY_SAMPLE_PROMOTIONS)
    list(APPEND LOBBY_SAMPLE_TOWNS ${_name})
  endif()
endforeach()

set(_samples ${PROJECT_SOURCE_DIR}/samples)
set(_town_dlls ${CMAKE_BINARY_DIR}/script_towns)
set(LOBBY_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
set(LOBBY_APP_PACKAGE_DIR ${CMAKE_BINARY_DIR}/app_package)
set(LOBBY_CONTENT_HISTORY_DIR ${CMAKE_BINARY_DIR}/content_history)

lobby_script_town(sample_field_author ${_samples}/authoring)
set(_content_deps ${_town_dlls}/sample_field_author.dll)
set(_content_targets script_town_sample_field_author scriptapi)
set(_town_args)
foreach(town IN LISTS LOBBY_SAMPLE_TOWNS)
  # The short visit's base class is shared by the small towns; each town's assembly carries its own copy.
  lobby_script_town(${town} ${_samples}/towns/${town}/scripts SOURCES ${_samples}/towns/shared_scripts/ShortVisit.cs)
  file(GLOB_RECURSE _town_files CONFIGURE_DEPENDS ${_samples}/towns/${town}/*)
  list(APPEND _content_deps ${_town_files} ${_town_dlls}/${town}.dll)
  list(APPEND _content_targets script_town_${town})
  list(APPEND _town_args --town ${_samples}/towns/${town} ${_town_dlls}/${town}.dll)
  foreach(promotion after IN ZIP_LISTS LOBBY_SAMPLE_PROMOTIONS LOBBY_PROMOTION_AFTER)
    if(town STREQUAL after)
      file(GLOB_RECURSE _promotion_files CONFIGURE_DEPENDS ${_samples}/towns/${promotion}/*)
      list(APPEND _content_deps ${_promotion_files})
      list(APPEND _town_args --promotion ${_samples}/towns/${promotion})
    endif()
  endforeach()
endforeach()
set(_packaged_args)
foreach(town IN LISTS LOBBY_PACKAGED_TOWNS)
  list(APPEND _packaged_args --packaged ${town})
endforeach()
file(GLOB_RECURSE _shared_art CONFIGURE_DEPENDS ${_samples}/towns/shared_art/*)
list(APPEND _content_deps ${_shared_art})
# The family apps the content server lists, with their icons.
file(GLOB_RECURSE _family_apps CONFIGURE_DEPENDS ${_samples}/family_apps/*)
list(APPEND _content_deps ${_family_apps})
get_property(_scriptapi GLOBAL PROPERTY LOBBY_SCRIPTAPI_DLL)

# `lobby-content build TOWN_DIR OUT_DIR` builds one town folder with this tree's facade, authoring helper,
# settings, rendered resources and shared art, and compiles its scripts itself.
find_program(LOBBY_MCS mcs REQUIRED)
target_compile_definitions(
  lobby_content PRIVATE LOBBY_CONTENT_MCS="${LOBBY_MCS}" LOBBY_CONTENT_API="${_scriptapi}"
                        LOBBY_CONTENT_AUTHOR="${_town_dlls}/sample_field_author.dll"
                        LOBBY_CONTENT_SETTINGS="${PROJECT_SOURCE_DIR}/resources/settings.json"
                        LOBBY_CONTENT_SHARED_ART="${_samples}/towns/shared_art"
                        LOBBY_CONTENT_RESOURCES="${LOBBY_BUILT_RESOURCES}"
                        LOBBY_CONTENT_DEFAULT_BASE_URL="${LOBBY_CONTENT_BASE_URL}")
add_dependencies(lobby_content scriptapi script_town_sample_field_author)

set(_stamp ${CMAKE_BINARY_DIR}/content_work/content.stamp)
add_custom_command(
  OUTPUT ${_stamp}
  # A build tool under the sanitizers: the runtime's process-lifetime allocations are not leaks.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:lobby_content>
          --api ${_scriptapi} --author ${_town_dlls}/sample_field_author.dll
          --settings ${PROJECT_SOURCE_DIR}/resources/settings.json --resources ${LOBBY_BUILT_RESOURCES}
          --content ${LOBBY_CONTENT_DIR} --package ${LOBBY_APP_PACKAGE_DIR}
          --history ${LOBBY_CONTENT_HISTORY_DIR} --work ${CMAKE_BINARY_DIR}/content_work
          --base-url ${LOBBY_CONTENT_BASE_URL} --shared-art ${_samples}/towns/shared_art
          --family-apps ${_samples}/family_apps ${_packaged_args}
          ${_town_args}
  COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
  DEPENDS lobby_content ${_scriptapi} ${_content_deps} ${LOBBY_RESOURCES_STAMP}
  COMMENT "Building the sample towns' content"
  VERBATIM)
add_custom_target(lobby_sample_content ALL DEPENDS ${_stamp})
add_dependencies(lobby_sample_content ${_content_targets})

# The content suite reads what was built; it is attached once the test targets exist. Deferred calls
# run in the top directory's scope, so the values are baked into the call.
function(_lobby_attach_content target)
  if(NOT TARGET ${target})
    return()
  endif()
  add_dependencies(${target} lobby_sample_content)
  target_compile_definitions(${target} PRIVATE ${ARGN})
endfunction()
set(_content_definitions
    "LOBBY_CONTENT_DIR=\"${LOBBY_CONTENT_DIR}\"" "LOBBY_APP_PACKAGE_DIR=\"${LOBBY_APP_PACKAGE_DIR}\""
    "LOBBY_CONTENT_HISTORY_DIR=\"${LOBBY_CONTENT_HISTORY_DIR}\""
    "LOBBY_SAMPLE_TOWN_DLLS=\"${_town_dlls}\"" "LOBBY_CONTENT_SCRIPTAPI_DLL=\"${_scriptapi}\""
    "LOBBY_CONTENT_TOOL=\"$<TARGET_FILE:lobby_content>\""
    "LOBBY_GUIDE_TOWN_DIR=\"${PROJECT_SOURCE_DIR}/docs/town-authoring/town_kite\"")
set(_deferred "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL _lobby_attach_content towns_tests")
foreach(d IN LISTS _content_definitions)
  string(REPLACE "\"" "\\\"" d "${d}")
  string(APPEND _deferred " \"${d}\"")
endforeach()
cmake_language(EVAL CODE "${_deferred})")
# The parents' area's suite walks from the lobby screen to the installed-town list over the same content.
string(REPLACE "_lobby_attach_content towns_tests" "_lobby_attach_content shell_tests" _deferred "${_deferred}")
cmake_language(EVAL CODE "${_deferred} \"LOBBY_CONTENT_BASE_URL=\\\"${LOBBY_CONTENT_BASE_URL}\\\"\")")
