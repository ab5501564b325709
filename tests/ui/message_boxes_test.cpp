/*
 * Drives real modal message boxes and checks their look and the value they return. Because show()
 * blocks until the box is closed, a test first queues a callback with whenBoxIsUp; it runs inside
 * the box's own event loop, inspects the box and presses a button or key, which lets show()
 * return. The button helpers sort by screen position, so the order tested is what the user sees.
 * The layout test instead builds a box without running it, and the halt test runs in a child
 * process because halt() ends the program. One QApplication, made by a global test environment,
 * serves the tests.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

#include "data/message_boxes.h"
#include "data/warnings.h"
#include "ui/qt_message_boxes.h"

// Readable failure messages for Qt's strings.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace velmora::ui {
namespace {

using data::MessageBox;
using data::MessageIcon;

// Holds the QApplication between the start and the end of the test run, so that it is gone before
// static objects are destroyed.
class Application : public ::testing::Environment {
  public:
    void SetUp() override {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // must outlast SetUp(). The array ends with a null pointer, as argv does in main.
        static int argc = 1;
        static char name[] = "ui_message_boxes_test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so it must not be deleted here.
const auto* const application = ::testing::AddGlobalTestEnvironment(new Application);

// The buttons as they stand on the screen, left to right.
std::vector<QPushButton*> buttonsLeftToRight(QMessageBox& box) {
    std::vector<QPushButton*> buttons;
    // box.buttons() promises no screen order, and a button that is not visible has no place to
    // compare, hence the filter here and the sort below.
    for (QAbstractButton* b : box.buttons()) {
        if (auto* push = qobject_cast<QPushButton*>(b); push && push->isVisible()) {
            buttons.push_back(push);
        }
    }
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) {
        return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
    });
    return buttons;
}

QStringList labels(const std::vector<QPushButton*>& buttons) {
    QStringList list;
    for (QPushButton* b : buttons) list << b->text();
    return list;
}

// Runs `inspect` on the modal box as soon as show() has put it up.
void whenBoxIsUp(std::function<void(QMessageBox&)> inspect) {
    // Must be called before show(): the timer fires only once an event loop runs, and that is the
    // one show() starts. The callback is copied into the lambda since it runs after this function
    // has returned. It has to close the box, or show() would go on waiting.
    QTimer::singleShot(0, [inspect] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box is up";
            return;
        }
        // Clicks and screen positions are reliable only once the window system has really put the
        // window up.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        inspect(*box);
    });
}

// Compares the raw text including the mnemonic mark, so ask for "&No" and not "No". Gives null
// when no visible button matches.
QPushButton* labelled(QMessageBox& box, const QString& label) {
    for (QPushButton* b : buttonsLeftToRight(box)) {
        if (b->text() == label)
            return b;
    }
    return nullptr;
}

// One set of buttons and what it should look like. The field buttons is a bit mask, and
// defaultButton is the one bit of it that show() should return when Enter is pressed.
struct BoxCase {
    int buttons;
    int defaultButton;
    QStringList labels;  // left to right
    QString defaultLabel;
};

// GoogleTest finds this by argument lookup and uses it to describe a parameter instead of dumping
// its raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << "buttons " << c.buttons;
}

class QtBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(QtBoxes, ShowsTheButtonsInOrderWithTheDefaultFocused) {
    const BoxCase& c = GetParam();
    const MessageBox spec{"Record Update Error", MessageIcon::Exclamation, c.buttons,
                          c.defaultButton, "An error was experienced changing this record."};
    QtMessageBoxes boxes;
    // Set inside the callback and checked after show(), so that a show() which returned the
    // default value without putting up a box would still fail.
    bool inspected = false;
    whenBoxIsUp([&](QMessageBox& box) {
        inspected = true;
        EXPECT_EQ(box.windowTitle(), "Record Update Error");
        EXPECT_EQ(box.text(), "An error was experienced changing this record.");
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        const auto buttons = buttonsLeftToRight(box);
        EXPECT_EQ(labels(buttons), c.labels);
        for (QPushButton* b : buttons) {
            QString expectedName = b->text();
            // The accessible name is the label without its mnemonic mark, "Yes" for "&Yes".
            // remove() changes the string in place, hence the copy above.
            EXPECT_EQ(b->accessibleName(), expectedName.remove('&'));
        }
        QPushButton* byDefault = labelled(box, c.defaultLabel);
        ASSERT_NE(byDefault, nullptr);
        EXPECT_EQ(box.defaultButton(), byDefault);
        // focusWidget() is null until the window is active, so the focus check and the key press
        // must wait for this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        EXPECT_EQ(QApplication::focusWidget(), byDefault);
        // Enter presses the focused default button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(boxes.show(spec), c.defaultButton);
    EXPECT_TRUE(inspected);
}

// The sets run from a single button to 255, which has eight bits set and expects eight labels.
// Several defaults are not the leftmost button, so focusing simply the first one would fail.
INSTANTIATE_TEST_SUITE_P(
    ButtonSets, QtBoxes,
    ::testing::Values(
        BoxCase{data::ButtonOk, data::ButtonOk, {"OK"}, "OK"},
        BoxCase{data::ButtonYes | data::ButtonNo, data::ButtonYes, {"&Yes", "&No"}, "&Yes"},
        BoxCase{data::ButtonYes | data::ButtonNo | data::ButtonCancel,
                data::ButtonNo,
                {"&Yes", "&No", "Cancel"},
                "&No"},
        BoxCase{
            data::ButtonOk | data::ButtonCancel, data::ButtonCancel, {"OK", "Cancel"}, "Cancel"},
        BoxCase{data::ButtonRetry | data::ButtonCancel,
                data::ButtonCancel,
                {"&Retry", "Cancel"},
                "Cancel"},
        BoxCase{255,
                data::ButtonIgnore,
                {"OK", "&Yes", "&No", "&Abort", "&Retry", "&Ignore", "Cancel", "&Help"},
                "&Ignore"}));

// A style that asks for one platform's order of dialog buttons.
class ButtonLayoutStyle : public QProxyStyle {
  public:
    ButtonLayoutStyle(const QString& base, int layout) : QProxyStyle(base), layout_(layout) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Only the button layout is forced; all other hints come from the base style, so the boxes
        // otherwise look as usual.
        if (hint == SH_DialogButtonLayout)
            return layout_;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

  private:
    int layout_;
};

TEST(QtMessageBoxes, KeepsTheOrderWhateverTheDesktopsButtonLayout) {
    const MessageBox spec{"Record Update Error", MessageIcon::Exclamation,
                          data::ButtonYes | data::ButtonNo | data::ButtonCancel | data::ButtonHelp,
                          data::ButtonCancel, "Do you want to try to save again?"};
    // The name is kept rather than the style itself, because setStyle() deletes the style it
    // replaces. It also serves as the base of each layout style.
    const QString styleName = QApplication::style()->name();
    for (auto layout :
         {QDialogButtonBox::WinLayout, QDialogButtonBox::KdeLayout, QDialogButtonBox::GnomeLayout,
          QDialogButtonBox::MacLayout, QDialogButtonBox::AndroidLayout}) {
        SCOPED_TRACE(layout);
        // The button box takes the layout from the application's style when it is made.
        QApplication::setStyle(new ButtonLayoutStyle(styleName, layout));
        // build() only makes the box, and QMessageBox::show() returns at once, so no queued
        // callback is needed. The unique_ptr destroys the box before the next style is set.
        std::unique_ptr<QMessageBox> box = QtMessageBoxes::build(spec, nullptr);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        EXPECT_EQ(labels(buttonsLeftToRight(*box)),
                  QStringList({"&Yes", "&No", "Cancel", "&Help"}));
    }
    // The style belongs to the whole application, so it is put back for the tests that follow.
    QApplication::setStyle(styleName);
}

TEST(QtMessageBoxes, ReturnsTheValueOfTheClickedButton) {
    QtMessageBoxes boxes;
    whenBoxIsUp([](QMessageBox& box) {
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        QTest::mouseClick(labelled(box, "&No"), Qt::LeftButton);
    });
    EXPECT_EQ(boxes.show({"Update Cancelled", MessageIcon::Question,
                          data::ButtonYes | data::ButtonNo | data::ButtonCancel, data::ButtonNo,
                          "Do you want to save the changes to this record?"}),
              data::ButtonNo);

    // The default here is Yes while Cancel is expected, which shows that Escape answers with
    // Cancel and not with the default button.
    whenBoxIsUp([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(boxes.show({"Update Cancelled", MessageIcon::Question,
                          data::ButtonYes | data::ButtonNo | data::ButtonCancel, data::ButtonYes,
                          "Do you want to save the changes to this record?"}),
              data::ButtonCancel);
}

TEST(QtMessageBoxes, AnswersAStandardWarning) {
    QtMessageBoxes boxes;
    data::setMessageBoxes(&boxes);
    whenBoxIsUp([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "Confirm Delete");
        EXPECT_EQ(labels(buttonsLeftToRight(box)), QStringList({"OK", "Cancel"}));
        QTest::mouseClick(labelled(box, "OK"), Qt::LeftButton);
    });
    EXPECT_EQ(data::ShowWarning(data::WarningConfirmDelete), data::ButtonOk);
    // The box object is local to this test, so the global pointer to it is withdrawn before it
    // goes out of scope.
    data::setMessageBoxes(nullptr);
}

TEST(QtMessageBoxes, HaltShowsAStopBoxThenEndsWithStatus1) {
    // A fresh process with its own application rather than a fork of this one and its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QtMessageBoxes boxes;
            whenBoxIsUp([](QMessageBox& box) {
                if (box.windowTitle() == "Halt" && box.text() == "Disk Error" &&
                    box.icon() == QMessageBox::Critical &&
                    labels(buttonsLeftToRight(box)) == QStringList({"OK"})) {
                    // Failed expectations in the child process do not reach the parent, so the
                    // result travels as this line on stderr, which EXPECT_EXIT matches along with
                    // exit code 1.
                    fprintf(stderr, "stop box shown\n");
                }
                // Clicked even when the checks above fail, so the child still ends and the missing
                // line reports the failure.
                QTest::mouseClick(labelled(box, "OK"), Qt::LeftButton);
            });
            boxes.halt("Disk Error");
        },
        ::testing::ExitedWithCode(1), "stop box shown");
}

}  // namespace
}  // namespace velmora::ui
