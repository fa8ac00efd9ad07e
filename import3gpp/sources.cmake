target_sources(lvimporters_core PRIVATE ${CMAKE_SOURCE_DIR}/import3gpp/Import3GPP.cpp)
