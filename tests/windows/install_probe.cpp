// Reads what Windows itself reads from an installed file, for the installer's test under wine:
//   zel_install_probe link FILE.lnk   target, arguments and start folder of a shortcut
//   zel_install_probe exe FILE.exe    the version resource's texts, the number of icons, and
//                                     what its manifest declares (supportedOS, dpiAware)
//   zel_install_probe icon FILE       the number of icons in a file (.ico, .exe)
// One "key=value" line each, in UTF-8.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// WideCharToMultiByte is given -1 as the length, so the terminator is converted too. When the text
// fails to convert, for example when it is longer than 4096 bytes, an empty value is printed, so
// every key still gets its line.
void Print(const char* key, const wchar_t* value) {
    char utf8[4096];
    if (WideCharToMultiByte(CP_UTF8, 0, value, -1, utf8, sizeof utf8, nullptr, nullptr) == 0)
        utf8[0] = '\0';
    std::printf("%s=%s\n", key, utf8);
}

// The shortcut is read through the shell's ShellLink object and its IPersistFile. The || chain
// stops at the first failure, so no later call runs on a null pointer, and the probe returns 1.
int Link(const wchar_t* path) {
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
        FAILED(file->Load(path, STGM_READ))) {
        std::fprintf(stderr, "zel_install_probe: cannot read the shortcut\n");
        return 1;
    }
    wchar_t text[MAX_PATH * 2];
    // SLGP_RAWPATH gives the target as stored, without expanding environment strings.
    link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
    Print("target", text);
    // One buffer serves all three fields, and each field is printed before the next call
    // overwrites it.
    link->GetArguments(text, MAX_PATH * 2);
    Print("arguments", text);
    link->GetWorkingDirectory(text, MAX_PATH * 2);
    Print("folder", text);
    file->Release();
    link->Release();
    return 0;
}

// The Windows versions the manifest (RT_MANIFEST, 24) names and its DPI awareness, as
// Windows reads it.
void PrintManifest(const wchar_t* path) {
    // The file is mapped only as data and resources, so none of its code runs. If any step fails,
    // every later step yields null, the manifest stays empty, and the probe prints supportedOS=0
    // and an empty dpiAware.
    HMODULE module =
        LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    HRSRC found = module != nullptr
                      ? FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))
                      : nullptr;
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const char* bytes =
        loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    // The resource is not null-terminated, so its length comes from SizeofResource.
    std::string manifest =
        bytes != nullptr ? std::string(bytes, SizeofResource(module, found)) : "";
    int versions = 0;
    // Each search resumes one character past the previous match, so every tag is counted once.
    for (size_t at = manifest.find("<supportedOS "); at != std::string::npos;
         at = manifest.find("<supportedOS ", at + 1)) {
        ++versions;
    }
    std::printf("supportedOS=%d\n", versions);
    // The value is the text between the '>' that closes the tag and the next '<': "<dpiAware
    // x>true</dpiAware>" yields "true".
    size_t aware = manifest.find("<dpiAware ");
    size_t value = aware != std::string::npos ? manifest.find('>', aware) : std::string::npos;
    size_t end = value != std::string::npos ? manifest.find('<', value) : std::string::npos;
    std::printf("dpiAware=%s\n", end != std::string::npos
                                     ? manifest.substr(value + 1, end - value - 1).c_str()
                                     : "");
    if (module != nullptr) {
        FreeLibrary(module);
    }
}

int Exe(const wchar_t* path) {
    DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    std::vector<char> info(size);
    // A size of 0 means the file has no version resource.
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, info.data())) {
        std::fprintf(stderr, "zel_install_probe: no version resource\n");
        return 1;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length))
        std::printf("version=%u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
                    LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                    LOWORD(fixed->dwFileVersionLS));
    // The texts of the first language the resource lists.
    struct Translation {
        // The Translation value is an array of language and code-page pairs. The length check
        // makes sure at least one whole pair is there before the first is read.
        WORD language, codePage;
    }* translation = nullptr;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof *translation) {
        std::fprintf(stderr, "zel_install_probe: no translation\n");
        return 1;
    }
    std::printf("language=%04x\n", translation->language);
    for (const char* key : {"CompanyName", "FileDescription", "FileVersion", "OriginalFilename",
                            "ProductName", "ProductVersion"}) {
        wchar_t query[128];
        // The query takes the form \StringFileInfo\<language><code page>\<key>, each number as
        // four hex digits, so language 0x0409 with code page 0x04B0 gives "040904b0". %hs inserts
        // the narrow key name into the wide string.
        swprintf(query, 128, L"\\StringFileInfo\\%04x%04x\\%hs", translation->language,
                 translation->codePage, key);
        wchar_t* value = nullptr;
        Print(key, VerQueryValueW(info.data(), query, reinterpret_cast<void**>(&value), &length)
                       ? value
                       : L"");
    }
    // With index -1 and no arrays, ExtractIconExW returns the number of icons instead of
    // extracting any.
    std::printf("icons=%u\n", ExtractIconExW(path, -1, nullptr, nullptr, 0));
    PrintManifest(path);
    return 0;
}

}  // namespace

int main() {
    int count = 0;
    // The wide command line keeps paths that the ANSI code page cannot spell. Only a count of 3
    // (program, mode, file) is accepted; any other input prints the usage and ends with 2.
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count == 3 && std::wstring(argv[1]) == L"link")
        return Link(argv[2]);
    if (count == 3 && std::wstring(argv[1]) == L"exe")
        return Exe(argv[2]);
    if (count == 3 && std::wstring(argv[1]) == L"icon") {
        std::printf("icons=%u\n", ExtractIconExW(argv[2], -1, nullptr, nullptr, 0));
        return 0;
    }
    std::fprintf(stderr, "usage: zel_install_probe link FILE.lnk | exe FILE.exe | icon FILE\n");
    return 2;
}
