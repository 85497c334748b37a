// Asks Qt to read bytes that are no picture: every plugin is then loaded to look at them.
#include "qt_picture_readers.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <system_error>

namespace kova {

namespace {

void LoadPictureReaders() {
    QByteArray none("no picture");
    QBuffer bytes(&none);
    bytes.open(QIODevice::ReadOnly);
    QImageReader reader(&bytes);
    (void)reader.format();
}

}  // namespace

CQtPictureReadersLoading::CQtPictureReadersLoading(bool load) {
    if (!load) {
        return;
    }
    try {
        m_thread = std::thread(&LoadPictureReaders);
    } catch (const std::system_error&) {
        // The first picture read loads them instead.
    }
}

CQtPictureReadersLoading::~CQtPictureReadersLoading() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace kova
