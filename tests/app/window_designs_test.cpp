// Every window design table of the program, built as the builder builds it: each button the
// user sees can be pressed anywhere on it (no later control covers part of it), and the Tab key
// walks the window's controls forward in exactly the reverse of the way Shift+Tab walks them
// back, reaching every button on the way.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/about_window.h"
#include "app/club_roster_window.h"
#include "app/splash_screen.h"
#include "browse/windows/browse_designs.h"
#include "exchange/backup_window.h"
#include "exchange/csv_export_window.h"
#include "exchange/export_window.h"
#include "exchange/import_window.h"
#include "exchange/progress_window.h"
#include "forms/windows/lookup_form_designs.h"
#include "forms/windows/model_form_design.h"
#include "reports/preview/preview_designs.h"
#include "reports/windows/overview_window_design.h"
#include "reports/windows/progress_window_design.h"
#include "support/qt_application.h"
#include "ui/window_builder.h"

VELMORA_TEST_QAPPLICATION();

namespace velmora {
namespace {

std::vector<const ui::WindowDesign*> everyDesign() {
    std::vector<const ui::WindowDesign*> designs = {
        &app::aboutWindowDesign(),
        &app::openClubRosterDesign(),
        &app::splashScreenDesign(),
        &exchange::backupWindowDesign(),
        &exchange::clubRosterBackupWindowDesign(),
        &exchange::exportWindowDesign(),
        &exchange::importWindowDesign(),
        &exchange::exportRosterCsvDesign(),
        &exchange::progressWindowDesign(),
        &forms::UpdateroadnameDesign(),
        &forms::UpdaterrcatDesign(),
        &forms::UpdatescalesDesign(),
        &forms::UpdateuserDesign(),
        &forms::UpdaterosterDesign(),
        &reports::progressWindowDesign(),
        &reports::overviewWindowDesign(),
        &reports::preview::previewWindowDesign(),
        &reports::preview::jumpWindowDesign(),
        &reports::preview::displayWindowDesign(),
    };
    for (const auto& more : {browse::lookupBrowseDesigns(), browse::rosterBrowseDesigns()})
        designs.insert(designs.end(), more.begin(), more.end());
    return designs;
}

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

std::string nameOf(const QWidget* widget) {
    if (!widget)
        return "(nothing)";
    const QString name = widget->objectName();
    return name.isEmpty() ? widget->metaObject()->className() : name.toStdString();
}

// What a left click at `at` (window coordinates) presses, as the window system finds the widget
// under the pointer.
void clickAt(QWidget* window, QPoint at) {
    QWidget* under = window->childAt(at);
    QWidget* target = under ? under : window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, at));
}

// The walk of the focus from the control that has it, by `key`, until it comes back.
std::vector<std::string> walk(Qt::Key key) {
    std::vector<std::string> visited;
    QWidget* start = QApplication::focusWidget();
    QWidget* at = start;
    for (int step = 0; step < 80; ++step) {
        QTest::keyClick(at, key);
        settle();
        at = QApplication::focusWidget();
        if (!at || at == start)
            break;
        visited.push_back(nameOf(at));
    }
    return visited;
}

class WindowDesigns : public ::testing::TestWithParam<const ui::WindowDesign*> {};

TEST_P(WindowDesigns, EveryButtonIsPressedAnywhereAndTabIsTheReverseOfShiftTab) {
    const ui::WindowDesign& design = *GetParam();
    ui::DesignedWindow built = ui::buildWindow(design);
    QWidget* window = built.window();
    window->show();
    QApplication::setActiveWindow(window);
    settle();

    // Each page of a sheet shows buttons of its own.
    std::vector<std::pair<QTabWidget*, int>> pages = {{nullptr, 0}};
    for (QTabWidget* sheet : window->findChildren<QTabWidget*>())
        for (int page = 1; page < sheet->count(); ++page) pages.emplace_back(sheet, page);
    for (const auto& [sheet, page] : pages) {
        if (sheet)
            sheet->setCurrentIndex(page);
        settle();
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (!button->isVisible() || !button->isEnabled())
                continue;
            SCOPED_TRACE(nameOf(button));
            const QRect inner =
                QRect(button->mapTo(window, QPoint(0, 0)), button->size()).adjusted(2, 2, -3, -3);
            for (const QPoint corner :
                 {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
                QSignalSpy pressed(button, &QAbstractButton::clicked);
                clickAt(window, corner);
                EXPECT_EQ(pressed.count(), 1)
                    << "a click at " << corner.x() << "," << corner.y() << " of " << design.name
                    << " reached " << nameOf(window->childAt(corner));
            }
        }

        // Every tab of every sheet shows, uncovered by another sheet laid over it.
        for (QTabWidget* shown : window->findChildren<QTabWidget*>()) {
            if (!shown->isVisible())
                continue;
            QTabBar* bar = shown->tabBar();
            for (int tab = 0; tab < bar->count(); ++tab) {
                const QPoint centre = bar->mapTo(window, bar->tabRect(tab).center());
                QWidget* hit = window->childAt(centre);
                EXPECT_TRUE(hit == bar || bar->isAncestorOf(hit))
                    << "tab " << tab << " of " << nameOf(shown) << " in " << design.name
                    << " lies under " << nameOf(hit);
            }
        }

        // A click may have left the focus anywhere: start at the first control again.
        for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        settle();
        if (!QApplication::focusWidget())
            continue;  // nothing here takes the keyboard (the splash)
        const std::vector<std::string> forward = walk(Qt::Key_Tab);
        std::vector<std::string> backward = walk(Qt::Key_Backtab);
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(forward, backward) << design.name << " page " << page;
        // Every control the table has take the keyboard does, where it can be used now.
        for (const ui::BuiltControl& control : built.controls()) {
            if (!ui::takesFocus(control.design->kind) || control.design->kind == ui::Kind::Tab)
                continue;
            QWidget* stop =
                control.widget->focusProxy() ? control.widget->focusProxy() : control.widget;
            if (!stop->isVisible() || !stop->isEnabled() || QApplication::focusWidget() == stop)
                continue;
            EXPECT_NE(std::find(forward.begin(), forward.end(), nameOf(stop)), forward.end())
                << nameOf(stop) << " of " << design.name << " is never reached by Tab";
        }
    }
    delete window;
}

// A screen reader tells the controls apart by their names: in the windows of the exchange and
// the search, and the report preview's, each control the keyboard reaches has one, and no two
// controls of a window share one.
TEST(WindowDesignNames, EveryControlTheKeyboardReachesHasANameOfItsOwn) {
    std::vector<const ui::WindowDesign*> designs = {
        &exchange::importWindowDesign(),       &exchange::exportRosterCsvDesign(),
        &browse::findModelsDesign(),           &reports::preview::previewWindowDesign(),
        &reports::preview::jumpWindowDesign(),
    };
    for (const ui::WindowDesign* design : browse::rosterBrowseDesigns())
        if (std::string_view(design->name) == "browsestandad")
            designs.push_back(design);
    ASSERT_EQ(designs.size(), 6u);
    for (const ui::WindowDesign* design : designs) {
        SCOPED_TRACE(design->name);
        ui::DesignedWindow built = ui::buildWindow(*design);
        std::map<std::string, std::vector<std::string>> named;
        for (const ui::BuiltControl& control : built.controls()) {
            const ui::Kind kind = control.design->kind;
            if (!ui::takesFocus(kind) && kind != ui::Kind::Text)
                continue;
            const std::string name = control.widget->accessibleName().toStdString();
            EXPECT_TRUE(!name.empty() || !ui::takesFocus(kind))
                << control.design->name << " has no accessible name";
            if (!name.empty())
                named[name].push_back(control.design->name);
        }
        for (const auto& [name, controls] : named)
            EXPECT_EQ(controls.size(), 1u)
                << "\"" << name << "\" names " << ::testing::PrintToString(controls);
        delete built.window();
    }
}

INSTANTIATE_TEST_SUITE_P(All, WindowDesigns, ::testing::ValuesIn(everyDesign()),
                         [](const ::testing::TestParamInfo<const ui::WindowDesign*>& info) {
                             std::string name = info.param->name;
                             name.erase(std::remove_if(name.begin(), name.end(),
                                                       [](char c) { return !std::isalnum(c); }),
                                        name.end());
                             return name + std::to_string(info.index);
                         });

}  // namespace
}  // namespace velmora
