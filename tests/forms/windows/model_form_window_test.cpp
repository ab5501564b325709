// The model form, Updateroster, as a real window under the offscreen platform, called by a
// stand-in roster browse: its table, a number that fails its picture, the lookups by tabbing
// and by button with the real lookup browses, the notes, and leaving without saving.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include "app/program.h"
#include "browse/windows/browse_window.h"
#include "browse/windows/list_control.h"
#include "data/message_boxes.h"
#include "forms/forms_fixture.h"
#include "forms/windows/model_form_design.h"
#include "forms/windows/update_form.h"
#include "runtime/frame_toolbar.h"
#include "runtime/runtime_test_support.h"
#include "ui/dialog_units.h"
#include "ui/notes_entry.h"
#include "ui/number_entry.h"

namespace velmora::forms {
namespace {

using namespace data;
using namespace runtime;
using runtime::testing::settle;
using Strings = std::vector<std::string>;
namespace ros = data::roster;

[[maybe_unused]] auto* const environment = runtime::testing::registerAppEnvironment();

class ModelFormWindow : public test::FormsTest {
  protected:
    void SetUp() override {
        test::FormsTest::SetUp();
        runtime::testing::removeSettings();
        FrameToolbar::instance().reset();
        app::registerAllProcedures();
        browse_ = runtime::testing::startWindow(
            QStringLiteral("Browse"), [](auto& window) { window.files = {FileId::Roster}; });
        settle();
    }
    void TearDown() override {
        runtime::testing::closeEverything();
        test::FormsTest::TearDown();
    }

    DataFile& roster() { return slotFor(FileId::Roster, browse_->thread().files()).file; }

    // As browsestandad calls the form: a cleared buffer for an insert, model `number` read
    // with watch on for a change.
    UpdateForm* callForm(int32_t request, int64_t number = 1) {
        if (request == RequestInsert) {
            roster().getByNumber(0);
            roster().record().clear();
        } else {
            roster().watch();
            EXPECT_EQ(roster().getByNumber(number), 0);
        }
        returned_.reset();
        browse_->thread().NavigationRequest = 0;
        std::unique_ptr<Procedure> form = makeUpdateroster();
        form_ = static_cast<UpdateForm*>(form.get());
        browse_->call(std::move(form), request, [this](CallResult r) { returned_ = r; });
        settle();
        if (form_ && form_->content())
            QApplication::setActiveWindow(form_->window());
        settle();
        return form_;
    }

    template <typename T = QWidget>
    T* control(const char* name) const {
        return form_->content()->findChild<T*>(QLatin1String(name));
    }
    void typeInto(QLineEdit* entry, const QString& text) {
        ASSERT_NE(entry, nullptr);
        entry->setFocus(Qt::MouseFocusReason);
        entry->selectAll();
        QTest::keyClicks(entry, text);
    }
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // The lookup browse the form waits for, if any.
    browse::BrowseWindow* lookup() const {
        return form_ ? qobject_cast<browse::BrowseWindow*>(form_->callee()) : nullptr;
    }
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const MessageBox& box : boxes.shown()) out.push_back(box.caption);
        return out;
    }
    std::vector<int> numbers() {
        std::vector<int> out;
        DataFile& f = station.file(FileId::Roster);
        f.setOrder(ros::AUTONUMBER);
        while (f.next() == 0) out.push_back(int(f.record().decimal(ros::RECORDNUMBER).units()));
        return out;
    }

    test::Station station;
    runtime::testing::TestWindow* browse_ = nullptr;
    QPointer<UpdateForm> form_;
    std::optional<CallResult> returned_;
};

TEST_F(ModelFormWindow, IsBuiltAsItsTableWithItsControlsInTabOrder) {
    const ui::WindowDesign& design = UpdaterosterDesign();
    ASSERT_EQ(design.controls.size(), 46u);
    ASSERT_NE(callForm(RequestInsert), nullptr);
    QWidget* window = form_->content();
    const ui::DialogUnits units = ui::DialogUnits::forWidget(window);
    EXPECT_EQ(window->windowTitle(), "Add a Model Record");
    EXPECT_EQ(window->minimumSize(), units.toPixels(QSize(334, 160)));
    EXPECT_EQ(window->font().family(), "MS Sans Serif");
    EXPECT_EQ(control<QLineEdit>("ROS:RECORDNUMBER")->text(), "1");
    EXPECT_FALSE(control<QLineEdit>("ROS:RECORDNUMBER")->isEnabled());

    // Every control of the table at its place, entries named by their prompts.
    for (const ui::ControlDesign& c : design.controls) {
        if (c.kind == ui::Kind::Tab || c.kind == ui::Kind::Prompt || c.kind == ui::Kind::Text)
            continue;
        QWidget* widget = control(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), units.rect(c.at.x, c.at.y, c.at.width, c.at.height))
            << c.name;
    }
    const struct {
        const char* control;
        const char* spoken;
    } names[] = {
        {"ROS:MODNUMBER", "Road Number"},
        {"ROS:MODROAD", "Railroad Reporting Marks"},
        {"ROS:COST", "Cost"},
        {"ROS:CURRENTVALUE", "Current Value"},
        {"ROS:PROROAD", "Railroad Reporting Marks"},
        {"ROS:NOTES", "Notes"},
        {"modroadLookup", "Look up the Railroad Reporting Marks"},
        {"categoryLookup", "Look up the Category"},
        {"modscaleLookup", "Look up the Scale"},
        {"proroadLookup", "Look up the Prototype Railroad Reporting Marks"},
    };
    for (const auto& n : names) EXPECT_EQ(control(n.control)->accessibleName(), n.spoken);
    EXPECT_EQ(control<ui::NotesEntry>("ROS:NOTES")->characters(), 180);
    EXPECT_EQ(qobject_cast<ui::NumberEntry*>(control("ROS:COST"))->fieldDigits(), 7);
    EXPECT_FALSE(control<QLabel>("trainPicture")->pixmap().isNull());

    // The focus starts in the first entry; Tab then goes through the first tab's controls as
    // the table orders them.
    EXPECT_EQ(QApplication::focusWidget(), control("ROS:MODNUMBER"));
    Strings order;
    for (QWidget* w = control("ROS:MODNUMBER"); order.size() < 17; w = w->nextInFocusChain()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->objectName().isEmpty())
            order.push_back(w->objectName().toStdString());
    }
    EXPECT_EQ(order,
              (Strings{"ROS:MODNUMBER", "ROS:MODROAD", "modroadLookup", "ROS:CATEGORY",
                       "categoryLookup", "ROS:MODSCALE", "modscaleLookup", "ROS:MODMFGR",
                       "ROS:MODMODEL", "ROS:MODPAINT", "ROS:MODMATERIAL", "ROS:LOCATION",
                       "ROS:COST", "ROS:CURRENTVALUE", "okButton", "cancelButton", "helpButton"}));
    click(form_->cancelButton());
    EXPECT_TRUE(numbers().empty());
}

TEST_F(ModelFormWindow, AGrownWindowKeepsEachLookupButtonBesideItsEntry) {
    callForm(RequestInsert);
    const QSize designed = form_->window()->size();
    const QSize buttonSize = control("modroadLookup")->size();
    form_->window()->resize(designed * 2);
    settle();
    for (const auto& [entryName, buttonName] :
         {std::pair{"ROS:MODROAD", "modroadLookup"}, std::pair{"ROS:CATEGORY", "categoryLookup"},
          std::pair{"ROS:MODSCALE", "modscaleLookup"}}) {
        const QRect entry = control(entryName)->geometry();
        const QRect button = control(buttonName)->geometry();
        EXPECT_EQ(button.size(), buttonSize) << buttonName;
        EXPECT_GT(button.left(), entry.right()) << buttonName;
        EXPECT_LT(button.left() - entry.right(), entry.width()) << buttonName << " stays close";
        EXPECT_LT(std::abs(button.center().y() - entry.center().y()), button.height())
            << buttonName;
    }
    click(form_->cancelButton());
}

TEST_F(ModelFormWindow, ANumberThatFailsItsPictureKeepsTheFocusAndSaysWhatTheFieldTakes) {
    callForm(RequestInsert);
    auto* cost = control<QLineEdit>("ROS:COST");
    typeInto(cost, QStringLiteral("12.5.1"));
    QTest::keyClick(cost, Qt::Key_Tab);
    settle();
    ASSERT_EQ(captions(), Strings{"Invalid Entry"});
    EXPECT_EQ(boxes.shown()[0].text,
              "The value typed for Cost has more than one decimal point.  Cost accepts a number "
              "from 0.00 to 99,999.99 with at most 2 decimals.");
    EXPECT_EQ(QApplication::focusWidget(), cost);
    EXPECT_EQ(cost->text(), "12.5.1") << "what was typed stays, to be mended";

    click(form_->okButton());
    EXPECT_EQ(captions(), (Strings{"Invalid Entry", "Invalid Entry"})) << "OK checks it too";
    EXPECT_EQ(QApplication::focusWidget(), cost);
    EXPECT_FALSE(returned_.has_value());

    typeInto(cost, QStringLiteral("1,234.5"));
    boxes.answer(ButtonNo);  // "Record Added": no other
    click(form_->okButton());
    EXPECT_EQ(captions().back(), "Record Added");
    ASSERT_TRUE(returned_.has_value());
    EXPECT_EQ(returned_->response, ResponseCompleted);
    EXPECT_EQ(station.file(FileId::Roster).getByNumber(1), 0);
    EXPECT_EQ(station.file(FileId::Roster).record().text(ros::COST), "1234.50");
}

TEST_F(ModelFormWindow, ARoadNumberLongerThanItsPictureIsRefusedNotShortened) {
    callForm(RequestInsert);
    auto* number = control<QLineEdit>("ROS:MODNUMBER");
    typeInto(number, QStringLiteral("1234567890123"));
    click(form_->okButton());
    ASSERT_EQ(captions(), Strings{"Invalid Entry"});
    EXPECT_EQ(boxes.shown()[0].text,
              "The value typed for Road Number has more than 12 digits.  Road Number accepts a "
              "whole number from 0 to 999,999,999,999.");
    EXPECT_EQ(number->text(), "1234567890123");
    EXPECT_EQ(QApplication::focusWidget(), number);
    EXPECT_FALSE(returned_.has_value()) << "nothing is saved";
    click(form_->cancelButton());
    EXPECT_TRUE(numbers().empty());
}

TEST_F(ModelFormWindow, TabbingIntoTheRailroadCallsItsBrowseAndAFoundValueCallsNone) {
    station.addRailroad("Union Pacific", "UP");
    station.addRailroad("Southern Pacific", "SP");
    callForm(RequestInsert);
    auto* road = control<QLineEdit>("ROS:MODROAD");
    QTest::keyClick(control("ROS:MODNUMBER"), Qt::Key_Tab);
    settle();
    ASSERT_NE(lookup(), nullptr) << "a blank railroad is not found: the browse opens";
    EXPECT_EQ(lookup()->name(), "Browseroadname");
    EXPECT_TRUE(form_->isWaiting());
    click(lookup()->button(browse::SelectButton));  // the first railroad, SP
    EXPECT_EQ(lookup(), nullptr);
    EXPECT_EQ(road->text(), "SP");

    // Entering it again with a railroad that exists asks nothing.
    QTest::keyClick(road, Qt::Key_Tab);
    settle();
    QTest::keyClick(control("modroadLookup"), Qt::Key_Backtab);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), road);
    EXPECT_EQ(lookup(), nullptr);

    // Enter in the pick list picks the highlighted railroad.
    typeInto(road, QStringLiteral("T"));
    click(form_->lookupButton(ros::MODROAD));
    ASSERT_NE(lookup(), nullptr);
    QTest::keyClick(lookup()->list()->table(), Qt::Key_Return);
    settle();
    EXPECT_EQ(lookup(), nullptr);
    EXPECT_EQ(road->text(), "UP") << "the first marks at or after T";

    // A cancelled browse leaves what was typed.
    typeInto(road, QStringLiteral("XX"));
    click(form_->lookupButton(ros::MODROAD));
    ASSERT_NE(lookup(), nullptr);
    click(lookup()->button(browse::ExitButton));
    EXPECT_EQ(road->text(), "XX");

    boxes.answer(ButtonNo);
    click(form_->okButton());
    EXPECT_EQ(station.values(FileId::Roster, ros::MODROAD), Strings{"XX"});
}

TEST_F(ModelFormWindow, TheCloseBoxOnANewModelLeavesNothingBehind) {
    station.addModel({1, "UP", "BOXCAR", "HO"});
    callForm(RequestInsert);
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2})) << "the new model is written at once";
    typeInto(control<QLineEdit>("ROS:MODMODEL"), QStringLiteral("GP9"));
    form_->window()->close();
    settle();
    ASSERT_TRUE(returned_.has_value());
    EXPECT_EQ(returned_->response, ResponseCancelled);
    EXPECT_EQ(numbers(), std::vector<int>{1});
}

TEST_F(ModelFormWindow, YesToRecordAddedShowsTheNextNewModelAndCancelReturnsTheSavedOne) {
    callForm(RequestInsert);
    typeInto(control<QLineEdit>("ROS:MODMODEL"), QStringLiteral("GP9"));
    form_->sheet()->setCurrentIndex(2);
    settle();
    form_->notesBox()->setFocus();
    QTest::keyClicks(form_->notesBox(), QStringLiteral("first"));
    boxes.answer(ButtonYes);
    click(form_->okButton());
    EXPECT_EQ(captions(), Strings{"Record Added"});
    EXPECT_FALSE(returned_.has_value()) << "the form stays open for the next model";
    EXPECT_EQ(control<QLineEdit>("ROS:RECORDNUMBER")->text(), "2");
    EXPECT_EQ(control<QLineEdit>("ROS:MODMODEL")->text(), "");
    EXPECT_EQ(form_->notesBox()->notes(), "");
    EXPECT_EQ(form_->sheet()->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), control("ROS:MODNUMBER"));
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2}));

    click(form_->cancelButton());
    ASSERT_TRUE(returned_.has_value());
    EXPECT_EQ(returned_->response, ResponseCompleted);
    EXPECT_EQ(roster().record().trimmed(ros::MODMODEL), "GP9") << "for the browse to highlight";
    EXPECT_EQ(numbers(), std::vector<int>{1});
}

// A model as another program may have written it, with a negative cost and control
// characters, opens and saves unchanged; what the user types or pastes gets neither in.
TEST_F(ModelFormWindow, AStoredModelSavesUnchangedAndNoControlCharacterGetsIn) {
    station.addModel({1, "UP", "BOXCAR", "HO"});
    DataFile& f = station.file(FileId::Roster);
    ASSERT_EQ(f.getByNumber(1), 0);
    ASSERT_TRUE(f.record().setDecimal(ros::COST, Decimal(-9999999, 2)));
    f.record().setString(ros::MODMODEL,
                         "GP\x1b"
                         "9\x7f");
    ASSERT_EQ(f.put(), 0);
    const Record stored = f.record();

    callForm(RequestChange);
    click(form_->okButton());
    EXPECT_EQ(captions(), Strings{}) << "nothing the user left alone is refused";
    ASSERT_TRUE(returned_.has_value());
    EXPECT_EQ(returned_->response, ResponseCompleted);
    ASSERT_EQ(f.getByNumber(1), 0);
    EXPECT_TRUE(f.record() == stored);

    callForm(RequestChange);
    auto* maker = control<QLineEdit>("ROS:MODMFGR");
    maker->setFocus(Qt::MouseFocusReason);
    for (const char* pasted : {"Athearn\x1b", "Athearn\x7f", "Athearn\t", "Athearn\xc2\x81"}) {
        SCOPED_TRACE(pasted);
        maker->insert(QString::fromUtf8(pasted));
        EXPECT_EQ(maker->text(), "");
    }
    form_->sheet()->setCurrentIndex(2);
    settle();
    form_->notesBox()->setFocus();
    form_->notesBox()->insertPlainText(QStringLiteral("bell\x07"));
    EXPECT_EQ(form_->notesBox()->notes(), "");
    form_->sheet()->setCurrentIndex(0);
    settle();
    typeInto(control<QLineEdit>("ROS:COST"), QStringLiteral("-5"));
    click(form_->okButton());
    EXPECT_EQ(captions(), Strings{"Invalid Entry"}) << "a typed negative cost is refused";
    click(form_->cancelButton());
    ASSERT_EQ(f.getByNumber(1), 0);
    EXPECT_TRUE(f.record() == stored);
}

TEST_F(ModelFormWindow, NotesAloneChangedAreSaved) {
    station.addModel({1, "UP", "BOXCAR", "HO"});
    callForm(RequestChange);
    EXPECT_EQ(form_->content()->windowTitle(), "View/Edit a Model Record");
    // The focus is in the road number on the first page; turning to the notes moves it on
    // through the railroad's entry, which is no reason to look the railroad up.
    ASSERT_EQ(QApplication::focusWidget(), control("ROS:MODNUMBER"));
    form_->sheet()->setCurrentIndex(2);
    settle();
    EXPECT_EQ(lookup(), nullptr);
    ui::NotesEntry* notes = form_->notesBox();
    ASSERT_TRUE(notes->isVisible());
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("Repainted by the previous owner."));
    click(form_->okButton());
    ASSERT_TRUE(returned_.has_value());
    EXPECT_EQ(returned_->response, ResponseCompleted);
    station.values(FileId::Roster, ros::MODROAD);
    EXPECT_EQ(station.file(FileId::Roster).record().memoTrimmed(),
              "Repainted by the previous owner.");
}

}  // namespace
}  // namespace velmora::forms
