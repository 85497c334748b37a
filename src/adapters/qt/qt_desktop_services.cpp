// Files and addresses handed to the user's viewers; the clipboard's text.
#include "qt_desktop_services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "foundation/diagnostic_log.h"
#include "qt_widget_names.h"

namespace kova {

void CQtOpener::Open(const std::string& target) {
    // A path is a file; anything else is an address (the About box's link).
    const QUrl url = target.starts_with('/') ? QUrl::fromLocalFile(ToQt(target))
                                             : QUrl::fromUserInput(ToQt(target));
    if (!QDesktopServices::openUrl(url)) {
        AppendLog("CQtOpener::Open. No viewer opened " + target);
    }
}

std::optional<std::string> CQtClipboard::GetText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    return FromQt(data->text());
}

}  // namespace kova
