// Spin boxes that take any number their picture shows and put a value out of range at the
// bound it passed.

#include <gtest/gtest.h>

#include <QTest>

#include "support/qt_application.h"
#include "ui/bounded_spin_box.h"

VELMORA_TEST_QAPPLICATION();

namespace velmora::ui {
namespace {

TEST(BoundedSpinBox, PictureWidths) {
    EXPECT_EQ(BoundedSpinBox::pictureWidth("n4"), 4);
    EXPECT_EQ(BoundedSpinBox::pictureWidth("N2"), 2);
    EXPECT_EQ(BoundedSpinBox::pictureWidth("@n5"), 5);
    EXPECT_EQ(BoundedSpinBox::pictureWidth("s30"), 9);
    EXPECT_EQ(BoundedSpinBox::pictureWidth(""), 9);
}

TEST(BoundedSpinBox, TypedValuesTakeTheBoundTheyPassed) {
    struct Case {
        const char* picture;
        const char* typed;
        int value;
    };
    const Case cases[] = {
        {"N2", "15", 10},  {"N2", "0", 1},  {"N2", "7", 7},
        {"N2", "123", 10},  // the third digit does not fit the picture: 12, then 10
        {"n4", "40", 12},  {"n4", "x5", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture << " " << c.typed);
        BoundedSpinBox box{QLatin1String(c.picture)};
        box.setRange(1, QLatin1String(c.picture) == QLatin1String("n4") ? 12 : 10);
        box.setValue(3);
        int changes = 0;
        QObject::connect(&box, &QSpinBox::valueChanged, [&] { ++changes; });
        box.show();
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, QLatin1String(c.typed));
        EXPECT_EQ(changes, 0) << "nothing is taken while typing";
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(box.value(), c.value);
        EXPECT_EQ(changes, c.value == 3 ? 0 : 1);
    }
}

}  // namespace
}  // namespace velmora::ui
