target_sources(lvimporters_core PRIVATE ${CMAKE_SOURCE_DIR}/log/LogPreference.cpp)
target_sources(lvimporters_core PRIVATE ${CMAKE_SOURCE_DIR}/log/LogFolder.cpp)
target_sources(lvimporters_core PRIVATE ${CMAKE_SOURCE_DIR}/log/LogWriter.cpp)
