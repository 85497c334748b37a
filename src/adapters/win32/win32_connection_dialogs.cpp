// The server-connection and extension-selection dialogs: filled, run modally over the window
// they belong to, read back.
#include "adapters/win32/win32_connection_dialogs.h"

#include "adapters/win32/win32_message_boxes.h"
#include "adapters/win32/win32_text_dialog.h"
#include "adapters/win32/win32_text_fields.h"
#include "platform/win32/wide_text.h"

namespace kova {
namespace {

// Both texts are read up to 99 characters.
constexpr int kServerTextLimit = 99;
// Posted by "&Select" without a selection: the caller hears of it from the dialog's loop.
constexpr UINT kSelectedNothing = WM_APP + 1;

class CServerConnectionDialog final : public CWin32TextDialog {
  public:
    explicit CServerConnectionDialog(const std::string& portPreset) : m_strPortPreset(portPreset) {}

    std::optional<CServerAddress> Run(HWND owner) {
        if (!RunAccepted(ServerConnectionDialogId, owner)) {
            return std::nullopt;
        }
        return m_address;
    }

  private:
    bool OnOpen() override {
        LimitTyping(Control(ServerHostField), kServerTextLimit);
        LimitTyping(Control(ServerPortField), kServerTextLimit);
        SetControlText(ServerPortField, m_strPortPreset);
        SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(ServerHostField)),
                     TRUE);
        return false;
    }
    bool OnAccept() override {
        m_address.m_strHost = FieldTextUpTo(Control(ServerHostField), kServerTextLimit);
        m_address.m_strPort = FieldTextUpTo(Control(ServerPortField), kServerTextLimit);
        return true;
    }

    const std::string& m_strPortPreset;
    CServerAddress m_address;
};

class CExtensionDialog final : public CWin32TextDialog {
  public:
    CExtensionDialog(const std::vector<std::string>& devices, int preselected,
                     const std::function<void()>& onSelectWithoutSelection)
        : m_devices(devices),
          m_nPreselected(preselected),
          m_onSelectWithoutSelection(onSelectWithoutSelection) {}

    CExtensionChoice Run(HWND owner) {
        if (!RunAccepted(ExtensionDialogId, owner)) {
            return CExtensionChoice{};
        }
        return CExtensionChoice{true, m_nSelected};
    }

  private:
    HWND List() const { return Control(ExtensionList); }

    bool OnOpen() override {
        for (const std::string& device : m_devices) {
            SendMessageW(List(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(device).c_str()));
        }
        const bool inRange =
            m_nPreselected >= 0 && static_cast<std::size_t>(m_nPreselected) < m_devices.size();
        SendMessageW(List(), CB_SETCURSEL,
                     inRange ? static_cast<WPARAM>(m_nPreselected) : static_cast<WPARAM>(-1), 0);
        SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(List()), TRUE);
        return false;
    }
    bool OnAccept() override {
        const LRESULT selected = SendMessageW(List(), CB_GETCURSEL, 0, 0);
        if (selected == CB_ERR) {
            PostMessageW(Window(), kSelectedNothing, 0, 0);
            return false;  // the dialog stays open
        }
        m_nSelected = static_cast<int>(selected);
        return true;
    }
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kSelectedNothing) {
            return CWin32TextDialog::OnMessage(message, wParam, lParam);
        }
        if (m_onSelectWithoutSelection) {
            m_onSelectWithoutSelection();
        }
        if (Window() != nullptr) {
            SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(List()), TRUE);
        }
        return TRUE;
    }

    const std::vector<std::string>& m_devices;
    int m_nPreselected;
    const std::function<void()>& m_onSelectWithoutSelection;
    int m_nSelected = -1;
};

}  // namespace

std::optional<CServerAddress> CWin32ConnectionDialogs::RunServerConnection(
    const std::string& portPreset) {
    return CServerConnectionDialog(portPreset).Run(BoxOwner(m_mainWindow));
}

CExtensionChoice CWin32ConnectionDialogs::RunExtensionSelection(
    const std::vector<std::string>& devices, int preselected,
    const std::function<void()>& onSelectWithoutSelection) {
    return CExtensionDialog(devices, preselected, onSelectWithoutSelection)
        .Run(BoxOwner(m_mainWindow));
}

}  // namespace kova
