# Brings in JUCE 8.0.6, in this order of preference:
#   1. CUETRAIL_JUCE_DIR (cache variable or environment), any JUCE 8.0.6 tree;
#   2. .deps/juce, Debian's patched source package fetched by scripts/fetch-juce.sh;
#   3. upstream JUCE 8.0.6 through FetchContent, for machines with internet access.

set (CUETRAIL_JUCE_VERSION 8.0.6)

if (NOT CUETRAIL_JUCE_DIR AND DEFINED ENV{CUETRAIL_JUCE_DIR})
    set (CUETRAIL_JUCE_DIR "$ENV{CUETRAIL_JUCE_DIR}")
endif()
set (CUETRAIL_JUCE_DIR "${CUETRAIL_JUCE_DIR}" CACHE PATH "A JUCE ${CUETRAIL_JUCE_VERSION} source tree to build against")

if (NOT CUETRAIL_JUCE_DIR AND EXISTS "${PROJECT_SOURCE_DIR}/.deps/juce/CMakeLists.txt")
    set (CUETRAIL_JUCE_DIR "${PROJECT_SOURCE_DIR}/.deps/juce")
endif()

# JUCE's defaults that would stop or change this build: replacing a VST2 plug-in
# is an #error without the VST2 SDK and, forced on, alters the VST3 class IDs.
add_compile_definitions (JUCE_VST3_CAN_REPLACE_VST2=0 JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0)

if (CUETRAIL_JUCE_DIR)
    if (NOT EXISTS "${CUETRAIL_JUCE_DIR}/CMakeLists.txt")
        message (FATAL_ERROR "CUETRAIL_JUCE_DIR=${CUETRAIL_JUCE_DIR} holds no JUCE tree")
    endif()
    file (STRINGS "${CUETRAIL_JUCE_DIR}/CMakeLists.txt" juce_project_line REGEX "^project *\\(JUCE VERSION ")
    string (REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" juce_tree_version "${juce_project_line}")
    if (NOT juce_tree_version VERSION_EQUAL CUETRAIL_JUCE_VERSION)
        message (FATAL_ERROR "Cuetrail needs JUCE ${CUETRAIL_JUCE_VERSION}; ${CUETRAIL_JUCE_DIR} holds '${juce_tree_version}'")
    endif()
    message (STATUS "JUCE ${juce_tree_version} from ${CUETRAIL_JUCE_DIR}")
    add_subdirectory ("${CUETRAIL_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)
else()
    message (STATUS "JUCE ${CUETRAIL_JUCE_VERSION} through FetchContent")
    include (FetchContent)
    FetchContent_Declare (juce
        GIT_REPOSITORY https://github.com/juce-framework/JUCE.git
        GIT_TAG ${CUETRAIL_JUCE_VERSION}
        GIT_SHALLOW TRUE)
    FetchContent_MakeAvailable (juce)
endif()
