// A thread hook sees the box activated; a zero-delay timer on the box runs onOpen inside the
// box's own loop, once it is up.
#include "adapters/win32/win32_notice_window.h"

#include <exception>

#include "adapters/win32/win32_message_boxes.h"
#include "platform/win32/wide_text.h"

namespace kova {
namespace {

constexpr wchar_t kNoticeProperty[] = L"KovaNotice";
constexpr UINT_PTR kOpenTimer = 1;

class CShownNotice : public INoticeWindow::IHandle {
  public:
    explicit CShownNotice(const std::function<void(INoticeWindow::IHandle&)>& onOpen)
        : m_onOpen(onOpen) {}

    void SetTitle(const std::string& title) override {
        if (m_box != nullptr) {
            SetWindowTextW(m_box, Widen(title).c_str());
        }
    }
    void Close() override {
        if (m_box != nullptr) {
            m_bClosedByProgram = true;
            EndDialog(m_box, 0);
            m_box = nullptr;
        }
    }

    // The box has been activated: onOpen runs at the first turn of its loop.
    void Found(HWND box) {
        m_box = box;
        if (m_onOpen) {
            SetPropW(box, kNoticeProperty, this);
            SetTimer(box, kOpenTimer, 0, &CShownNotice::OnOpenTimer);
        }
    }
    void Forget() { m_box = nullptr; }
    bool ClosedByProgram() const { return m_bClosedByProgram; }
    // What onOpen threw, thrown again once the box has closed.
    void RethrowFailure() const {
        if (m_failure) {
            std::rethrow_exception(m_failure);
        }
    }

  private:
    static void CALLBACK OnOpenTimer(HWND box, UINT, UINT_PTR timer, DWORD) {
        KillTimer(box, timer);
        auto* self = static_cast<CShownNotice*>(RemovePropW(box, kNoticeProperty));
        if (self == nullptr || self->m_box != box) {
            return;
        }
        // No exception may cross the box's loop.
        try {
            self->m_onOpen(*self);
        } catch (...) {
            self->m_failure = std::current_exception();
            self->Close();
        }
    }

    const std::function<void(INoticeWindow::IHandle&)>& m_onOpen;
    HWND m_box = nullptr;
    bool m_bClosedByProgram = false;
    std::exception_ptr m_failure;
};

// The notice waiting for its box on this thread (a notice shown from inside another's loop
// waits for its own box while the outer one's is already found).
thread_local CShownNotice* t_pAwaitingBox = nullptr;

LRESULT CALLBACK WatchActivation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && t_pAwaitingBox != nullptr) {
        auto* window = reinterpret_cast<HWND>(wParam);
        wchar_t className[8] = {};
        GetClassNameW(window, className, 8);
        if (std::wstring_view(className) == L"#32770") {
            CShownNotice* notice = t_pAwaitingBox;
            t_pAwaitingBox = nullptr;
            notice->Found(window);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The activation hook for the time one box is shown, and the notice it looks for.
class CActivationWatch {
  public:
    explicit CActivationWatch(CShownNotice& notice)
        : m_pOuter(t_pAwaitingBox),
          m_hook(SetWindowsHookExW(WH_CBT, &WatchActivation, nullptr, GetCurrentThreadId())) {
        t_pAwaitingBox = &notice;
    }
    ~CActivationWatch() {
        if (m_hook != nullptr) {
            UnhookWindowsHookEx(m_hook);
        }
        t_pAwaitingBox = m_pOuter;
    }
    CActivationWatch(const CActivationWatch&) = delete;
    CActivationWatch& operator=(const CActivationWatch&) = delete;

  private:
    CShownNotice* m_pOuter;
    HHOOK m_hook;
};

}  // namespace

int CWin32NoticeWindow::ShowNotice(const std::string&, const std::string& title,
                                   const std::string& text,
                                   const std::function<void(IHandle&)>& onOpen) {
    CShownNotice notice(onOpen);
    int answer = 0;
    {
        CActivationWatch watch(notice);
        answer = MessageBoxW(BoxOwner(m_mainWindow), Widen(text).c_str(), Widen(title).c_str(),
                             MB_OK | MB_SETFOREGROUND);
    }
    notice.Forget();
    notice.RethrowFailure();
    if (notice.ClosedByProgram()) {
        return 0;
    }
    return answer != 0 ? answer : AnswerOk;
}

}  // namespace kova
