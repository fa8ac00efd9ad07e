# The movie fragment import; one line per file.
target_sources(lvimporters_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BoxesInMemory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataHandlerReads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileWalk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FragmentDriver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FragmentEdits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FragmentHeaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FragmentIdle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FragmentProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FragmentSamples.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FragmentTrace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MovieChanged.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MovieExtends.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackRuns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackTable.cpp
)
