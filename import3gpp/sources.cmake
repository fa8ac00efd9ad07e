# The 3GPP import flow, brands and property user data; one line per file.
target_sources(lvimporters_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Brands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataReads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EmbeddedTsml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Import3GPP.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportMessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MovieResourceSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TopLevelScan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackAdjustments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DecimalText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyUserData.cpp
)
