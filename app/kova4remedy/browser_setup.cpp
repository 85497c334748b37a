// The session's browser: Chromium over its DevTools pipe where the build has its adapter,
// else a browser that is never there, so that each web pop says what is missing.
#include "browser_setup.h"

#include "foundation/data_folder.h"
#ifdef KOVA_HAVE_CHROMIUM
#include "adapters/chromium/chromium_browser.h"
#endif

namespace kova {

// Turns the command line's browser choice into launch settings and gives a session its two browser
// ports. KOVA_HAVE_CHROMIUM decides which CImpl is compiled; both variants offer the same
// constructor and Ports(), so the CSessionBrowser functions at the end are written once for
// either. BrowserLaunchOf only joins paths: a data folder of /home/u/kova gives the profile folder
// /home/u/kova/browser.
CBrowserLaunch BrowserLaunchOf(const CBrowserChoice& choice) {
    std::string dataFolder;
    GetDataFolder(dataFolder);
    return CBrowserLaunch{choice.m_strProgram, dataFolder + "/browser", choice.m_bHeadless};
}

#ifdef KOVA_HAVE_CHROMIUM

// One object fills both ports, so the browser and its page share the same state. The ports refer
// to m_chromium and must not be used once the CSessionBrowser is gone.
struct CSessionBrowser::CImpl {
    explicit CImpl(IMainLoop& mainLoop) : m_chromium(mainLoop) {}
    CBrowserPorts Ports() { return {m_chromium, m_chromium}; }
    CChromiumBrowser m_chromium;
};

#else

namespace {

#ifdef _WIN32
// The Windows build has no browser adapter yet.
constexpr const char* kNoBrowser = "The web pop's browser is not available in this build";
#else
constexpr const char* kNoBrowser =
    "this build of the client has no browser support (nlohmann-json was missing)";
#endif

// Calls that return a status or result fail with kNoBrowser, starting with Launch. Subscribe drops
// its listener, so no browser event ever arrives, and Release has nothing to let go.
class CAbsentBrowser : public IBrowser, public IBrowserPage {
  public:
    void Subscribe(IBrowserEvents*) override {}
    CBrowserStatus Launch(const CBrowserLaunch&) override {
        return CBrowserStatus::Failure(kNoBrowser);
    }
    CBrowserResult<std::vector<CBrowserTab> > ListTabs() override {
        return CBrowserResult<std::vector<CBrowserTab> >::Failure(kNoBrowser);
    }
    CBrowserStatus Adopt(const std::string&) override {
        return CBrowserStatus::Failure(kNoBrowser);
    }
    void Release() override {}
    CBrowserStatus Navigate(const std::string&) override {
        return CBrowserStatus::Failure(kNoBrowser);
    }
    CBrowserResult<CScriptValue> Evaluate(const std::string&) override {
        return CBrowserResult<CScriptValue>::Failure(kNoBrowser);
    }
    CBrowserResult<std::optional<std::string> > InnerHtmlById(const std::string&) override {
        return CBrowserResult<std::optional<std::string> >::Failure(kNoBrowser);
    }
    CBrowserResult<std::size_t> CountElementsByName(const std::string&) override {
        return CBrowserResult<std::size_t>::Failure(kNoBrowser);
    }
    CBrowserStatus PressSpaceOn(const std::string&, std::size_t) override {
        return CBrowserStatus::Failure(kNoBrowser);
    }
    CBrowserStatus BringToFront() override { return CBrowserStatus::Failure(kNoBrowser); }
};

}  // namespace

// Takes the main loop only so that the constructor below compiles against either variant.
struct CSessionBrowser::CImpl {
    explicit CImpl(IMainLoop&) {}
    CBrowserPorts Ports() { return {m_absent, m_absent}; }
    CAbsentBrowser m_absent;
};

#endif

CSessionBrowser::CSessionBrowser(IMainLoop& mainLoop) : m_impl(std::make_unique<CImpl>(mainLoop)) {}

// Defaulted here rather than in the header, because unique_ptr can delete CImpl only where its
// definition is complete.
CSessionBrowser::~CSessionBrowser() = default;

CBrowserPorts CSessionBrowser::Ports() {
    return m_impl->Ports();
}

}  // namespace kova
