# The harnesses and what each links, shared by fuzz/ (libFuzzer builds) and tests/fuzz/ (the
# corpus replay in every build). Harness <name> is <name>_fuzzer.cpp with its corpus in
# corpus/<name>/. The GUI-side ones need Qt and exist only with CLAVORA_GUI.
set(CLAVORA_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CLAVORA_FUZZ_HARNESSES load_key_file tree_memory tree_callback load_wrapped legacy_unpack znkf_key
  salvage_key)
set(CLAVORA_FUZZ_GUI_HARNESSES card_template present_key hand_over_message settings)
set(CLAVORA_FUZZ_LIBS_load_key_file keyfile)
set(CLAVORA_FUZZ_LIBS_tree_memory datatree)
set(CLAVORA_FUZZ_LIBS_tree_callback datatree)
set(CLAVORA_FUZZ_LIBS_load_wrapped datatree)
set(CLAVORA_FUZZ_LIBS_legacy_unpack keyfile)
set(CLAVORA_FUZZ_LIBS_znkf_key keyfile)
set(CLAVORA_FUZZ_LIBS_salvage_key keyfile)
set(CLAVORA_FUZZ_LIBS_card_template card fuzz_qt_support)
set(CLAVORA_FUZZ_LIBS_present_key clavora_info_core fuzz_qt_support)
set(CLAVORA_FUZZ_LIBS_hand_over_message platform)
set(CLAVORA_FUZZ_LIBS_settings platform)
# Sources of the program a harness takes in whole, rather than the library that holds them (the
# viewer's library would drag the whole window side into the harness).
set(CLAVORA_FUZZ_SOURCES_settings ${PROJECT_SOURCE_DIR}/app/settings.cpp ${PROJECT_SOURCE_DIR}/app/placement.cpp)

# The harnesses' own helpers, made once whichever folder asks first.
function(clavora_fuzz_support)
  if(NOT TARGET fuzz_support)
    add_library(fuzz_support STATIC ${CLAVORA_FUZZ_DIR}/fuzz_input_file.cpp ${CLAVORA_FUZZ_DIR}/tree_dump.cpp)
    target_include_directories(fuzz_support PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(fuzz_support PUBLIC datatree)
    clavora_warnings(fuzz_support)
  endif()
  if(CLAVORA_GUI AND NOT TARGET fuzz_qt_support)
    add_library(fuzz_qt_support STATIC ${CLAVORA_FUZZ_DIR}/qt_application.cpp)
    target_include_directories(fuzz_qt_support PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(fuzz_qt_support PUBLIC Qt6::Widgets)
    clavora_warnings(fuzz_qt_support)
  endif()
endfunction()

# Every harness this build can make.
function(clavora_fuzz_harnesses out)
  set(names ${CLAVORA_FUZZ_HARNESSES})
  if(CLAVORA_GUI)
    list(APPEND names ${CLAVORA_FUZZ_GUI_HARNESSES})
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
