# The movie resource rewriter and its handlers; one line per file.
target_sources(lvimporters_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MovieRewriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ContainerHandlers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SampleDescriptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VideoEntryLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AvcDescription.cpp
  ${CMAKE_CURRENT_LIST_DIR}/H263Description.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EsDescriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VisualHeader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundDescriptionWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundDescToBig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QcelpSoundDescription.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AmrEntrySoundDescription.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mpeg4AudioSoundDescription.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserDataHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserDataText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoundedTextConversion.cpp
)
