# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (posix
# threads), against the newer MinGW-w64 headers and import libraries that
# scripts/setup-windows.sh unpacks into .deps/windows: the compiler's own
# ones lack the Direct2D headers that JUCE 8 includes. The libraries that the
# same script cross-builds into .deps/windows/prefix (zlib, libpng, libjpeg)
# are this system's own libraries, as Debian's JUCE expects them to be.

set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (cuetrail_mingw_triple x86_64-w64-mingw32)
set (CMAKE_C_COMPILER ${cuetrail_mingw_triple}-gcc-posix)
set (CMAKE_CXX_COMPILER ${cuetrail_mingw_triple}-g++-posix)
set (CMAKE_RC_COMPILER ${cuetrail_mingw_triple}-windres)

get_filename_component (cuetrail_windows_deps "${CMAKE_CURRENT_LIST_DIR}/../.deps/windows" ABSOLUTE)
set (cuetrail_mingw_root "${cuetrail_windows_deps}/mingw-w64/usr/${cuetrail_mingw_triple}")
set (cuetrail_windows_prefix "${cuetrail_windows_deps}/prefix")

if (NOT EXISTS "${cuetrail_mingw_root}/include/d2d1_3.h")
    message (FATAL_ERROR "The MinGW-w64 headers are missing from ${cuetrail_mingw_root}: run scripts/setup-windows.sh")
endif()

# The compiler searches its own MinGW-w64 headers last, after those of GCC and
# libstdc++, which reach them with #include_next. The newer headers take their
# place in that order: every standard directory is named again, with the
# newer headers where the compiler's own would be, and the libraries' after them.
execute_process (COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                 OUTPUT_VARIABLE cuetrail_gcc_include
                 OUTPUT_STRIP_TRAILING_WHITESPACE
                 COMMAND_ERROR_IS_FATAL ANY)

set (cuetrail_c_includes "-isystem ${cuetrail_gcc_include} -isystem ${cuetrail_gcc_include}-fixed -isystem ${cuetrail_mingw_root}/include -isystem ${cuetrail_windows_prefix}/include")
set (cuetrail_cxx_includes "-isystem ${cuetrail_gcc_include}/c++ -isystem ${cuetrail_gcc_include}/c++/${cuetrail_mingw_triple} -isystem ${cuetrail_gcc_include}/c++/backward")

set (CMAKE_C_FLAGS_INIT "-nostdinc ${cuetrail_c_includes}")
set (CMAKE_CXX_FLAGS_INIT "-nostdinc ${cuetrail_cxx_includes} ${cuetrail_c_includes}")
# windres hands the preprocessor its command through a shell, which would
# take the quotes off a definition's string value; with a temporary file it
# runs the preprocessor directly.
set (CMAKE_RC_FLAGS_INIT "--use-temp-file -I${cuetrail_mingw_root}/include")

# The start-up objects and import libraries that match the headers. The C and
# C++ runtimes are linked in, so that the module needs no DLL of MinGW's
# beside it, as a plug-in cannot bring one.
set (cuetrail_link_flags "-B${cuetrail_mingw_root}/lib/ -L${cuetrail_mingw_root}/lib -L${cuetrail_windows_prefix}/lib -static")
set (CMAKE_EXE_LINKER_FLAGS_INIT "${cuetrail_link_flags}")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "${cuetrail_link_flags}")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "${cuetrail_link_flags}")

set (CMAKE_FIND_ROOT_PATH "${cuetrail_windows_prefix}" "${cuetrail_mingw_root}")
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs of the build that run on the build machine (JUCE's VST3 manifest
# helper) and the tests run under Wine.
get_filename_component (CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine" ABSOLUTE)
