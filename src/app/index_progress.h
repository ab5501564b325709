#pragma once
// While the store makes an older roster's word index on its first open (some seconds on a
// large roster), the progress shows in a window like a report's, once it has taken a second;
// Cancel stops the making, the file left as it was, to be made at the next open.

#include <QElapsedTimer>

#include <cstdint>
#include <memory>

#include "ui/window_builder.h"

class QWidget;

namespace velmora::app {

class IndexProgress {
  public:
    // Tells the process's store to call this object while it makes an index, which goes unshown
    // for `quietMs`.
    explicit IndexProgress(int quietMs = 1000);
    ~IndexProgress();
    IndexProgress(const IndexProgress&) = delete;
    IndexProgress& operator=(const IndexProgress&) = delete;

    // The store's call; false when the user has cancelled.
    bool told(int64_t done, int64_t total);

    // The window, while it shows.
    QWidget* window() const;

  private:
    void show();
    void close();

    int quietMs_;
    QElapsedTimer since_;
    std::unique_ptr<ui::DesignedWindow> built_;
    bool cancelled_ = false;
};

}  // namespace velmora::app
