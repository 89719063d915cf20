#include "interchange/InterchangeFixture.h"

#include <catch2/catch.hpp>

#include <filesystem>

// Files that no export made: too large to read, or holding characters that
// look like what the import looks for.

TEST_CASE ("A file larger than 128 MiB imports nothing", "[import][hostile]")
{
    // Only the first line holds anything: the rest is a hole that the file
    // system keeps no bytes for, so the files cost nothing to make.
    const auto size = GENERATE (as<std::uintmax_t> {}, (128u << 20) + 1, std::uintmax_t (3) << 30);

    InterchangeFixture f;
    f.add ({ { 1.0, "kept", false } });
    const auto file = f.file ("large.txt");
    writeBytes (file, "Bar 2 Beat 1 - imported\n");
    std::filesystem::resize_file (file.getFullPathName().toStdString(), size);
    REQUIRE ((std::uintmax_t) file.getSize() == size);

    f.editor.importNotesFromFile (file);

    CAPTURE (size);
    CHECK (f.markers() == std::vector<Marker> { { 1.0, "kept", false } });
    CHECK (markersOf (f.access.cachedNotes()) == f.markers());
}

TEST_CASE ("Only the digits 0 to 9 make a bar number", "[import][hostile]")
{
    // Elsewhere iswdigit may take other scripts' digits for digits, and with a
    // 16-bit wint_t U+10030 to U+10039 pass as '0' to '9'.
    const auto [line, expected] = GENERATE (table<std::string, std::vector<Marker>> ({
        { "Bar \xd9\xa2 Beat 1 - Arabic-Indic two", { { -4.0, "Arabic-Indic two", false } } },
        { "Bar \xf0\x90\x80\xb2 Beat 1 - beyond 16 bits", { { -4.0, "beyond 16 bits", false } } },
        { "Bar 2\xef\xbc\x93 Beat 1 - full-width three", { { 4.0, "full-width three", false } } },
        { "Bar 3 Beat \xd9\xa2 - beat", { { 7.0, "beat", false } } },
        { "Bar 3 Beat 1e\xd9\xa2\xd9\xa2\xd9\xa2\xd9\xa2\xd9\xa2\xd9\xa2\xd9\xa2\xd9\xa2\xd9\xa2\xd9\xa2 - exponent", { { 8.0, "exponent", false } } },
    }));

    InterchangeFixture f;
    writeBytes (f.file ("digits.txt"), line);

    f.editor.importNotesFromFile (f.file ("digits.txt"));

    CAPTURE (line);
    CHECK (f.markers() == expected);
}
