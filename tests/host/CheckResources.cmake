# Compiles the Windows resource script with MinGW's resource compiler and checks
# what it reads back, both as resource script text and as the binary fixed
# version block. Run with cmake -P and WINDRES, RC_FILE and WORK_DIR set.

get_filename_component (rc_dir "${RC_FILE}" DIRECTORY)
file (MAKE_DIRECTORY "${WORK_DIR}")

# There is no MinGW compiler here, so the plain C preprocessor stands in for
# it, with the definitions the Windows headers expect of a resource compile.
set (windres_options
    --preprocessor=cpp -DRC_INVOKED -D_WIN32 -D_WIN64
    -I/usr/share/mingw-w64/include "-I${rc_dir}")

function (compile_resource format output)
    execute_process (
        COMMAND "${WINDRES}" ${windres_options} -O ${format} "${RC_FILE}" -o "${output}"
        WORKING_DIRECTORY "${WORK_DIR}"
        RESULT_VARIABLE result
        ERROR_VARIABLE errors)

    if (NOT result EQUAL 0)
        message (FATAL_ERROR "windres -O ${format} failed (${result}):\n${errors}")
    endif()
endfunction()

set (failures "")

function (expect_contains text expected)
    string (FIND "${text}" "${expected}" position)

    if (position EQUAL -1)
        set (failures "${failures}\n  missing: ${expected}" PARENT_SCOPE)
    endif()
endfunction()

function (expect_absent text unexpected)
    string (FIND "${text}" "${unexpected}" position)

    if (NOT position EQUAL -1)
        set (failures "${failures}\n  unexpected: ${unexpected}" PARENT_SCOPE)
    endif()
endfunction()

compile_resource (rc "${WORK_DIR}/Cuetrail.readback.rc")
file (READ "${WORK_DIR}/Cuetrail.readback.rc" readback)

expect_contains ("${readback}" "1 VERSIONINFO\n FILEVERSION 1, 0, 0, 0\nBEGIN\n")
expect_contains ("${readback}" "    BLOCK \"040904E4\"\n    BEGIN\n")
expect_contains ("${readback}" "      VALUE \"CompanyName\", \"Fallowmere\"\n")
expect_contains ("${readback}" "      VALUE \"FileDescription\", \"Cuetrail\"\n")
expect_contains ("${readback}" "      VALUE \"FileVersion\", \"1.0.0\"\n")
expect_contains ("${readback}" "      VALUE \"ProductName\", \"Cuetrail\"\n")
expect_contains ("${readback}" "      VALUE \"ProductVersion\", \"1.0.0\"\n")
expect_contains ("${readback}" "    VALUE \"Translation\", 0x409, 1252\n")

# windres writes back only the fixed fields that are not zero.
foreach (zero_field PRODUCTVERSION FILEFLAGSMASK FILEFLAGS FILEOS FILETYPE FILESUBTYPE)
    expect_absent ("${readback}" " ${zero_field} ")
endforeach()

# The manifest comes back as a quoted string split into lines; joined up and
# unquoted it is the manifest's XML again.
string (FIND "${readback}" "2 24 /* RT_MANIFEST */" manifest_start)

if (manifest_start EQUAL -1)
    set (failures "${failures}\n  missing: the manifest as resource 2 of type 24")
else()
    string (SUBSTRING "${readback}" ${manifest_start} -1 manifest)
    string (REGEX REPLACE "\"\n *\"" "" manifest "${manifest}")
    string (REPLACE "\"\"" "\"" manifest "${manifest}")
    expect_contains ("${manifest}" "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>")
    expect_contains ("${manifest}" "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"")
endif()

# VS_FIXEDFILEINFO from the signature on: structure version 1.0, file version
# 1.0.0.0, product version 0.0.0.0, then mask, flags, OS, type, subtype and the
# two date words, all zero.
compile_resource (res "${WORK_DIR}/Cuetrail.res")
file (READ "${WORK_DIR}/Cuetrail.res" resource_hex HEX)

string (CONCAT fixed_info_hex
    "bd04effe" "00000100"
    "00000100" "00000000"
    "00000000" "00000000"
    "00000000" "00000000" "00000000" "00000000" "00000000"
    "00000000" "00000000")
expect_contains ("${resource_hex}" "${fixed_info_hex}")

if (failures)
    message (FATAL_ERROR "Cuetrail.rc reads back wrongly:${failures}\n\nRead back:\n${readback}")
endif()
