// Draws the two SVG icons into pictures of the common small and large sizes, once per look:
// the main window, the tray and every other window share the drawing. It may be done ahead,
// on a thread of its own, into images; pixmaps are made of them on the application's thread.
#include "qt_icons.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <array>
#include <system_error>
#include <thread>
#include <vector>

#include "ports/tray_icon.h"

// The resources live in this static library; they must be registered by name.
static void InitIconResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(kova_icons);
        return true;
    }();
    (void)registered;
}

namespace kova {

namespace {

constexpr int kSmallSize = 16;
constexpr int kSizes[] = {kSmallSize, 22, 24, 32, 48, 64, 128};
constexpr int kLooks = 2;

int LookIndex(int iconResource) {
    return iconResource == IconRegistered ? 1 : 0;
}

using CLookPictures = std::vector<QImage>;

// Safe on any thread: images only, and a look without text.
CLookPictures DrawLook(int look) {
    QSvgRenderer renderer(look == 1 ? QStringLiteral(":/kova/registered.svg")
                                    : QStringLiteral(":/kova/unregistered.svg"));
    CLookPictures pictures;
    for (const int size : kSizes) {
        // The format of a pixmap drawn on this display: making one of it is a copy.
        QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

QIcon IconOf(const CLookPictures& pictures) {
    QIcon icon;
    for (const QImage& picture : pictures) {
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

}  // namespace

class CQtIconsDrawnAhead::CDrawing {
  public:
    CDrawing() {
        InitIconResources();
        m_thread = std::thread([this] {
            for (int look = 0; look < kLooks; ++look) {
                m_pictures[look] = DrawLook(look);
            }
        });
    }
    ~CDrawing() { Finish(); }

    // The pictures of both looks, once drawn.
    const std::array<CLookPictures, kLooks>& Pictures() {
        Finish();
        return m_pictures;
    }

  private:
    void Finish() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    std::array<CLookPictures, kLooks> m_pictures;
    std::thread m_thread;
};

namespace {

// The drawn looks, full and small. Pixmaps belong to the application: they are let go when it
// ends, and drawn again if another one starts.
struct CDrawnIcons {
    QIcon m_full[kLooks];
    QIcon m_small[kLooks];
    bool m_bForgetOnExit = false;
    CQtIconsDrawnAhead::CDrawing* m_pAhead = nullptr;
};

CDrawnIcons& Drawn() {
    static CDrawnIcons drawn;
    return drawn;
}

// Qt forgets its exit routines once it has run them; a later application gets it again.
void ForgetAtExit() {
    ForgetProgramIcons();
    Drawn().m_bForgetOnExit = false;
}

QIcon& FullIcon(int iconResource) {
    CDrawnIcons& drawn = Drawn();
    const int look = LookIndex(iconResource);
    QIcon& icon = drawn.m_full[look];
    if (!icon.isNull()) {
        return icon;
    }
    if (drawn.m_pAhead != nullptr) {
        const auto& pictures = drawn.m_pAhead->Pictures();
        for (int each = 0; each < kLooks; ++each) {
            drawn.m_full[each] = IconOf(pictures[each]);
        }
        drawn.m_pAhead = nullptr;
    } else {
        InitIconResources();
        icon = IconOf(DrawLook(look));
    }
    if (!drawn.m_bForgetOnExit) {
        qAddPostRoutine(&ForgetAtExit);
        drawn.m_bForgetOnExit = true;
    }
    return icon;
}

}  // namespace

void ForgetProgramIcons() {
    CDrawnIcons& drawn = Drawn();
    for (int look = 0; look < kLooks; ++look) {
        drawn.m_full[look] = QIcon();
        drawn.m_small[look] = QIcon();
    }
}

QIcon ProgramIcon(int iconResource) {
    return FullIcon(iconResource);
}

QIcon SmallProgramIcon(int iconResource) {
    QIcon& full = FullIcon(iconResource);
    QIcon& small = Drawn().m_small[LookIndex(iconResource)];
    if (small.isNull()) {
        // The full look's own 16-pixel drawing.
        small.addPixmap(full.pixmap(QSize(kSmallSize, kSmallSize), 1.0));
    }
    return small;
}

CQtIconsDrawnAhead::CQtIconsDrawnAhead() {
    CDrawnIcons& drawn = Drawn();
    // Nothing to do once either look is drawn or while another drawing is on its way.
    if (!drawn.m_full[0].isNull() || !drawn.m_full[1].isNull() || drawn.m_pAhead != nullptr) {
        return;
    }
    try {
        m_drawing = std::make_unique<CDrawing>();
    } catch (const std::system_error&) {
        // Drawn when first asked for instead.
        return;
    }
    drawn.m_pAhead = m_drawing.get();
}

CQtIconsDrawnAhead::~CQtIconsDrawnAhead() {
    CDrawnIcons& drawn = Drawn();
    if (drawn.m_pAhead == m_drawing.get()) {
        drawn.m_pAhead = nullptr;
    }
}

}  // namespace kova
