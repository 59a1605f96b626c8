# Runs the game headless twice on a fresh data folder: first under a Russian
# desktop (the stored language must be Russian, 30), then under a German one
# (the stored choice must stay).
file(REMOVE_RECURSE ${DATA})
function(run_game lang)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES
      LANG=${lang} QM_HEADLESS=1 QM_DATA_DIR=${DATA} ${APP}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the game failed under LANG=${lang} (${status})")
  endif()
endfunction()
function(expect_language number when)
  file(READ ${DATA}/preferences.json prefs)
  if(NOT prefs MATCHES "\"MyLocalizationManager_Language\":${number}[,}]")
    message(FATAL_ERROR "${when}: stored language is not ${number}:\n${prefs}")
  endif()
endfunction()
run_game(ru_RU.UTF-8)
expect_language(30 "first start under ru_RU.UTF-8")
run_game(de_DE.UTF-8)
expect_language(30 "second start under de_DE.UTF-8")
file(REMOVE_RECURSE ${DATA})
