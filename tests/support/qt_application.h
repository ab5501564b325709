#pragma once
// One QApplication for a whole test program, for tests of real widgets.  Include it in the test
// file and the environment registers itself:
//
//     #include "support/qt_application.h"
//     VELMORA_TEST_QAPPLICATION();

#include <gtest/gtest.h>

#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>
#include <ostream>

namespace velmora::test {

class QtApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "velmora-test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

}  // namespace velmora::test

// Readable failure messages for geometry.
inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << "(" << point.x() << "," << point.y() << ")";
}
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << "x" << size.height();
}
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << "(" << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height()
         << ")";
}

#define VELMORA_TEST_QAPPLICATION()                                                         \
    [[maybe_unused]] static ::testing::Environment* const velmoraQtApplicationEnvironment = \
        ::testing::AddGlobalTestEnvironment(new ::velmora::test::QtApplicationEnvironment)
