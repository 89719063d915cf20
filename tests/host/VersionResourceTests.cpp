/*
 * Opens the built module in two ways and compares what Windows returns with fixed values. The
 * version tests copy the version data into a byte buffer, then look up typed values in it by path,
 * so the pointers they check live no longer than that buffer. The manifest test maps the file as
 * data for the length of the test case and reads the resource out of the mapping. A failed REQUIRE
 * in a helper ends the test case that called it.
 */
#include <catch2/catch.hpp>

#include <windows.h>

#include <string>
#include <vector>

// The module's version resource and manifest as Windows reads them: through
// the version API that Explorer's properties and hosts' plug-in lists use,
// and the resource API that the loader reads the manifest with.

namespace
{
// The first call, given no buffer, returns the length needed. A source length of -1 includes the
// terminating null in that count, so the last character is dropped afterwards: "ab" needs 3, and
// the result has size 2.
std::wstring widened (const std::string& text)
{
    std::wstring wide ((size_t) MultiByteToWideChar (CP_UTF8, 0, text.c_str(), -1, nullptr, 0), L'\0');
    MultiByteToWideChar (CP_UTF8, 0, text.c_str(), -1, wide.data(), (int) wide.size());
    wide.resize (wide.size() - 1);
    return wide;
}

std::string narrowed (const wchar_t* text)
{
    std::string narrow ((size_t) WideCharToMultiByte (CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte (CP_UTF8, 0, text, -1, narrow.data(), (int) narrow.size(), nullptr, nullptr);
    narrow.resize (narrow.size() - 1);
    return narrow;
}

/** The module file inside the bundle folder. */
std::wstring moduleFile()
{
    return widened (CUETRAIL_VST3_BUNDLE "/Contents/x86_64-win/Cuetrail.vst3");
}

std::vector<char> versionInfo()
{
    DWORD handle = 0;
    const auto size = GetFileVersionInfoSizeW (moduleFile().c_str(), &handle);
    REQUIRE (size > 0);

    std::vector<char> info (size);
    REQUIRE (GetFileVersionInfoW (moduleFile().c_str(), 0, size, info.data()));
    return info;
}

// The result points into info, which must outlive it. A missing path and a value that is too short
// both give nullptr. The API counts strings in characters and other values in bytes, so for
// wchar_t the length check asks for at least two characters.
template <typename Value>
const Value* queryValue (const std::vector<char>& info, const std::wstring& path)
{
    void* value = nullptr;
    UINT length = 0;

    if (! VerQueryValueW (info.data(), path.c_str(), &value, &length) || length < sizeof (Value))
        return nullptr;

    return static_cast<const Value*> (value);
}

struct ModuleAsData
{
    // Mapped as data, the DLL runs no entry point and loads no imports, so the handle serves
    // resource calls but not GetProcAddress. If REQUIRE throws here, the destructor does not run
    // and no null handle is freed.
    ModuleAsData()
        : module (LoadLibraryExW (moduleFile().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
        REQUIRE (module != nullptr);
    }

    ~ModuleAsData() { FreeLibrary (module); }

    HMODULE module;
};

BOOL CALLBACK countName (HMODULE, LPCWSTR, LPWSTR, LONG_PTR count)
{
    // The enumeration passes its last argument through untouched, here the address of the caller's
    // int. Returning TRUE keeps it going, so a second manifest would be counted too.
    ++*reinterpret_cast<int*> (count);
    return TRUE;
}
} // namespace

TEST_CASE ("Windows reads the fixed version block: file version 1.0.0.0, everything else zero", "[host][resources]")
{
    const auto info = versionInfo();
    const auto* fixed = queryValue<VS_FIXEDFILEINFO> (info, L"\\");
    REQUIRE (fixed != nullptr);

    CHECK (fixed->dwSignature == 0xfeef04bd);
    CHECK (fixed->dwStrucVersion == 0x00010000);
    // The high word is the first part of the version and the low word the second: 0x00010000 is
    // 1.0, and the zero below adds .0.0.
    CHECK (fixed->dwFileVersionMS == 0x00010000);
    CHECK (fixed->dwFileVersionLS == 0);
    CHECK (fixed->dwProductVersionMS == 0);
    CHECK (fixed->dwProductVersionLS == 0);
    CHECK (fixed->dwFileFlagsMask == 0);
    CHECK (fixed->dwFileFlags == 0);
    CHECK (fixed->dwFileOS == 0);
    CHECK (fixed->dwFileType == 0);
    CHECK (fixed->dwFileSubtype == 0);
    CHECK (fixed->dwFileDateMS == 0);
    CHECK (fixed->dwFileDateLS == 0);
}

TEST_CASE ("Windows reads the version strings in US English, Windows-1252", "[host][resources]")
{
    const auto info = versionInfo();

    struct Translation
    {
        WORD language, codePage;
    };

    const auto* translation = queryValue<Translation> (info, L"\\VarFileInfo\\Translation");
    REQUIRE (translation != nullptr);
    CHECK (translation->language == 0x0409);
    CHECK (translation->codePage == 1252);

    const std::pair<const wchar_t*, const char*> expectedStrings[] = {
        { L"CompanyName", "Fallowmere" },
        { L"FileDescription", "Cuetrail" },
        { L"FileVersion", "1.0.0" },
        { L"ProductName", "Cuetrail" },
        { L"ProductVersion", "1.0.0" },
    };

    for (const auto& [name, expected] : expectedStrings)
    {
        const auto key = narrowed (name);
        CAPTURE (key);
        // The key joins the language and code page checked above as hexadecimal digits: 0409, then
        // 1252 as 04E4.
        const auto* value = queryValue<wchar_t> (info, std::wstring (L"\\StringFileInfo\\040904E4\\") + name);
        REQUIRE (value != nullptr);
        CHECK (narrowed (value) == expected);
    }
}

TEST_CASE ("The module carries one manifest, with the id that Windows reads for a DLL", "[host][resources]")
{
    ModuleAsData data;

    int manifests = 0;
    EnumResourceNamesW (data.module, RT_MANIFEST, countName, reinterpret_cast<LONG_PTR> (&manifests));
    CHECK (manifests == 1);

    const auto resource = FindResourceW (data.module, ISOLATIONAWARE_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    REQUIRE (resource != nullptr);

    const auto* bytes = static_cast<const char*> (LockResource (LoadResource (data.module, resource)));
    REQUIRE (bytes != nullptr);
    // The resource has a size but no promised terminating null, so the length is passed
    // explicitly.
    const std::string manifest (bytes, SizeofResource (data.module, resource));

    CHECK (manifest.find (R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)") != std::string::npos);
    CHECK (manifest.find (R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")") != std::string::npos);
}
