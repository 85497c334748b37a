// kova-remedy-standin: the desktop help-desk client's stand-in as a COM local server, for
// testing the pops that drive that client over COM.
//   kova-remedy-standin /register [--seed FILE] [--count-calls FILE]
//                                                 registers it for the current user
//   kova-remedy-standin /unregister               removes the registration
// COM starts it with -Embedding (after the options given at registration).
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "class_factory.h"
#include "platform/win32/wide_text.h"
#include "server_registration.h"
#include "standin_setup.h"
#include "standin_windows.h"

namespace kova {
namespace {

constexpr const char* kUsage =
    "usage: kova-remedy-standin /register [--seed FILE] [--count-calls FILE] | /unregister | "
    "[--seed FILE] [--count-calls FILE] -Embedding\n"
    "  --count-calls FILE: the number of automation calls served, kept in FILE\n";

struct COptions {
    bool m_bRegister = false;
    bool m_bUnregister = false;
    bool m_bEmbedding = false;
    std::wstring m_seedFile;
    std::wstring m_callCountFile;
};

bool IsFlag(const std::wstring& argument, const wchar_t* name) {
    return (argument.size() > 1 && (argument[0] == L'/' || argument[0] == L'-')) &&
           ::_wcsicmp(argument.c_str() + 1, name) == 0;
}

bool ParseOptions(const std::vector<std::wstring>& arguments, COptions& options) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        if (IsFlag(argument, L"register")) {
            options.m_bRegister = true;
        } else if (IsFlag(argument, L"unregister")) {
            options.m_bUnregister = true;
        } else if (IsFlag(argument, L"embedding")) {
            options.m_bEmbedding = true;
        } else if (argument == L"--seed" && i + 1 < arguments.size()) {
            options.m_seedFile = arguments[++i];
        } else if (argument == L"--count-calls" && i + 1 < arguments.size()) {
            options.m_callCountFile = arguments[++i];
        } else {
            return false;
        }
    }
    const int modes =
        int(options.m_bRegister) + int(options.m_bUnregister) + int(options.m_bEmbedding);
    return modes == 1 && ((options.m_seedFile.empty() && options.m_callCountFile.empty()) ||
                          !options.m_bUnregister);
}

std::wstring Quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

std::wstring OwnPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

int Register(const COptions& options) {
    std::wstring commandLine = Quoted(OwnPath());
    if (!options.m_seedFile.empty()) {
        commandLine += L" --seed " + Quoted(options.m_seedFile);
    }
    if (!options.m_callCountFile.empty()) {
        commandLine += L" --count-calls " + Quoted(options.m_callCountFile);
    }
    std::string error;
    if (!RegisterServer(commandLine, error)) {
        std::fprintf(stderr, "kova-remedy-standin: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int Unregister() {
    std::string error;
    if (!UnregisterServer(error)) {
        std::fprintf(stderr, "kova-remedy-standin: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Serves the class until the last object handed out is released.
int Serve(const COptions& options) {
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        std::fprintf(stderr, "kova-remedy-standin: COM could not be initialised\n");
        return 1;
    }
    int status = 0;
    {
        CServerLifetime lifetime(options.m_callCountFile);
        std::shared_ptr<CRemedyStandin> standin = CreateStandin(
            RemedyStandinStart::NotRunning, Narrow(options.m_seedFile), "kova-remedy-standin");
        // On this thread, whose message loop serves COM's calls and the windows alike.
        CStandinWindows windows(standin);
        CApplicationFactory factory(lifetime, kStandinClassId, standin);
        DWORD cookie = 0;
        const HRESULT registered = ::CoRegisterClassObject(
            kStandinClassId, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
        if (FAILED(registered)) {
            std::fprintf(stderr, "kova-remedy-standin: the class could not be registered (0x%lx)\n",
                         static_cast<unsigned long>(registered));
            status = 1;
        } else {
            MSG message;
            while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
            ::CoRevokeClassObject(cookie);
        }
    }
    ::CoUninitialize();
    return status;
}

}  // namespace
}  // namespace kova

int main() {
    int count = 0;
    LPWSTR* given = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::wstring> arguments;
    for (int i = 1; given != nullptr && i < count; ++i) {
        arguments.emplace_back(given[i]);
    }
    ::LocalFree(given);
    kova::COptions options;
    if (!kova::ParseOptions(arguments, options)) {
        std::fputs(kova::kUsage, stderr);
        return 2;
    }
    if (options.m_bRegister) {
        return kova::Register(options);
    }
    if (options.m_bUnregister) {
        return kova::Unregister();
    }
    return kova::Serve(options);
}
