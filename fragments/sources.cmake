target_sources(lvimporters_core PRIVATE ${CMAKE_SOURCE_DIR}/fragments/FragmentDriver.cpp)
