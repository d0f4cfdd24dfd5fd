# The optimised and sanitizer builds compile their sources in batches (CMAKE_UNITY_BUILD in their
# presets): each batch parses the headers once, which halves those trees' compile time in CI. The dev
# build stays one source at a time, so that an edit recompiles one file and a source that leans on its
# neighbours' includes is caught there.
#
# These sources give a file-local name that a neighbour in their target also gives (a `kDayMs`, a
# `Show` helper): they are compiled on their own. A new clash fails the batched builds with a
# "redefinition" error: add the source that reports it here.
set(howl_unity_alone
  src/fleet/distribute/PartFile.cpp
  src/fleet/life/GameSession.cpp
  src/fleet/life/Life.cpp
  src/game/chapters/chpt2.cpp
  src/game/flow/GameManager.cpp
  src/game/flow/LevelSelection.cpp
  src/quintara/config/AdConfigExplain.cpp
  src/quintara/rating/GooglePlayReviewManager.cpp
  src/quintara/remote/FirebaseAnalytics.cpp
  src/report/PopulationFitReport.cpp
  src/report/TraceViewer.cpp
  src/scenes/AutopilotShop.cpp
  src/scenes/AutopilotSteering.cpp
  src/scenes/OpenWorldScene.cpp
  src/serve/PlayPage.cpp
  src/serve/PlayServer.cpp
  src/sim/CustomSignalCondition.cpp
  src/sim/SimMax.cpp
  tests/fleet/FleetFigures_test.cpp
  tests/fleet/FleetRun_test.cpp
  tests/fleet/Life_test.cpp
  tests/fleet/Variants_test.cpp
  tests/quintara/device/TrackingPrePrompt_test.cpp
  tests/quintara/formats/RewardedVideo_test.cpp
  tests/report/PlayReport_test.cpp
  tests/report/TraceViewer_test.cpp
  tests/scenes/Playthrough_test.cpp
)
foreach(source IN LISTS howl_unity_alone)
  set_source_files_properties("${PROJECT_SOURCE_DIR}/${source}"
    DIRECTORY "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests"
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()
