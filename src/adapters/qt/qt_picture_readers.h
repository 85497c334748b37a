// Qt loads every picture-format plugin the first time it reads a picture (at start, where the
// main window stands in for a missing tray, its menu bar's extension button is one). Loading
// them on a thread of their own while the windows are built takes that off the start-up's path.
#pragma once

#include <thread>

namespace kova {

class CQtPictureReadersLoading {
  public:
    // Loads them when load is true, else does nothing. The application must exist.
    explicit CQtPictureReadersLoading(bool load);
    ~CQtPictureReadersLoading();

    CQtPictureReadersLoading(const CQtPictureReadersLoading&) = delete;
    CQtPictureReadersLoading& operator=(const CQtPictureReadersLoading&) = delete;

  private:
    std::thread m_thread;
};

}  // namespace kova
