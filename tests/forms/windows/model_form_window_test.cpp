// The model form, Updateroster, as a real window under the offscreen platform, called by a
// stand-in roster browse: its table, a number that fails its picture, the lookups by tabbing
// and by button with the real lookup browses, the notes, and leaving without saving.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include "data/store_photos.h"
#include "forms/windows/model_photos_tab.h"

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
#include "ui/photo_intake.h"
#include "ui/photo_viewer.h"

namespace velmora::forms {
namespace {

using namespace data;
using namespace runtime;
using runtime::testing::settle;
using Strings = std::vector<std::string>;
namespace ros = data::roster;

// The pointer is never read; the initialiser is there for its effect, which takes place while
// globals are set up, before the first test starts.
[[maybe_unused]] auto* const environment = runtime::testing::registerAppEnvironment();
#ifdef VELMORA_TEST_ON_SERVER
// Built a second time for the test server, where the photo area's tests run once more.
VELMORA_FORMS_STORE_DIRECTORY();
#endif

// Runs the form as a real caller would. SetUp starts a browse window that has the roster open,
// callForm makes the form and has the browse call it, and the form's result arrives in returned_
// through a callback. Tests then drive the form's widgets by name and check three things: the
// message boxes shown, the returned response, and the roster as read through station. A test that
// expects a box to ask something must queue the answer in boxes before the click that raises it.
class ModelFormWindow : public test::FormsTest {
  protected:
    void SetUp() override {
        test::FormsTest::SetUp();
        runtime::testing::removeSettings();
        FrameToolbar::instance().reset();
        app::registerAllProcedures();
        // The browse must list the roster among its files, because roster() later looks for the
        // file's slot in this window's thread.
        browse_ = runtime::testing::startWindow(
            QStringLiteral("Browse"), [](auto& window) { window.files = {FileId::Roster}; });
        settle();
    }
    void TearDown() override {
        // Windows are closed before the base class tears down, so that no form or browse is still
        // open when what the base set up goes away.
        runtime::testing::closeEverything();
        test::FormsTest::TearDown();
    }

    // The roster as the calling browse sees it, with the record buffer that the form is called on
    // and leaves behind. Tests seed and check stored data through station.file instead.
    DataFile& roster() { return slotFor(FileId::Roster, browse_->thread().files()).file; }

    // As browsestandad calls the form: a cleared buffer for an insert, model `number` read
    // with watch on for a change.
    UpdateForm* callForm(int32_t request, int64_t number = 1) {
        if (request == RequestInsert) {
            // The result is ignored on purpose: whatever this read does, the clear that follows
            // leaves the buffer blank for the insert.
            roster().getByNumber(0);
            roster().record().clear();
        } else {
            // Watch has to be on before the read, since it is this read that the form's later save
            // is measured against. The read is checked with EXPECT because the fatal ASSERT macros
            // cannot be used in a function that returns a value.
            roster().watch();
            EXPECT_EQ(roster().getByNumber(number), 0);
        }
        // A test may call the form more than once, so the last result is dropped first; otherwise
        // returned_ would already hold a value while the new form is still open.
        returned_.reset();
        browse_->thread().NavigationRequest = 0;
        std::unique_ptr<Procedure> form = makeUpdateroster();
        // The plain pointer is taken before ownership moves to the browse in the call below. The
        // cast is unchecked and relies on makeUpdateroster making an UpdateForm.
        form_ = static_cast<UpdateForm*>(form.get());
        browse_->call(std::move(form), request, [this](CallResult r) { returned_ = r; });
        settle();
        // The form may already have ended while events settled, in which case form_ is null and so
        // is the returned pointer. The window is made active because QApplication::focusWidget,
        // which many tests compare with, reports a widget only in the active window.
        if (form_ && form_->content())
            QApplication::setActiveWindow(form_->window());
        settle();
        return form_;
    }

    // Finds a control by its object name, which is the name in the design table, such as ROS:COST.
    // The result is null when no control has that name or when it is not a T, so callers that
    // dereference it depend on both being right.
    template <typename T = QWidget>
    T* control(const char* name) const {
        return form_->content()->findChild<T*>(QLatin1String(name));
    }
    // Replaces the whole text of an entry, since everything is selected before the keys are sent.
    // Focus is given with the mouse reason so that the entry does not count as tabbed into, which
    // for the railroad would open its lookup. The ASSERT leaves only this helper when it fails,
    // not the test that called it.
    void typeInto(QLineEdit* entry, const QString& text) {
        ASSERT_NE(entry, nullptr);
        entry->setFocus(Qt::MouseFocusReason);
        entry->selectAll();
        QTest::keyClicks(entry, text);
    }
    // Events are settled after the click, so a test can look at boxes, lookups and returned_ on
    // its next line.
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // The lookup browse the form waits for, if any.
    browse::BrowseWindow* lookup() const {
        // Null both when the form waits for nothing and when what it called is not a browse.
        return form_ ? qobject_cast<browse::BrowseWindow*>(form_->callee()) : nullptr;
    }
    // The captions of all boxes shown so far, in order. They add up over a test, so a second
    // refusal gives two entries, and tests compare the full list or just its last one.
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const MessageBox& box : boxes.shown()) out.push_back(box.caption);
        return out;
    }
    // Lists the model numbers in the store in ascending key order. Setting the order starts the
    // walk from the beginning, and next ends it with a nonzero result. The walk moves the station
    // file's position and buffer, so a test that needs a certain record must read it again
    // afterwards.
    std::vector<int> numbers() {
        std::vector<int> out;
        DataFile& f = station.file(FileId::Roster);
        f.setOrder(ros::AUTONUMBER);
        while (f.next() == 0) out.push_back(int(f.record().decimal(ros::RECORDNUMBER).units()));
        return out;
    }

    test::Station station;
    runtime::testing::TestWindow* browse_ = nullptr;
    // A QPointer, so it turns null by itself when the form is destroyed after returning.
    QPointer<UpdateForm> form_;
    // Empty while the form is open; tests use that to tell a form that stayed from one that
    // returned.
    std::optional<CallResult> returned_;
};

TEST_F(ModelFormWindow, IsBuiltAsItsTableWithItsControlsInTabOrder) {
    const ui::WindowDesign& design = UpdaterosterDesign();
    ASSERT_EQ(design.controls.size(), 55u);  // 46 and the Photos tab's 9
    ASSERT_NE(callForm(RequestInsert), nullptr);
    QWidget* window = form_->content();
    const ui::DialogUnits units = ui::DialogUnits::forWidget(window);
    EXPECT_EQ(window->windowTitle(), "Add a Model Record");
    EXPECT_EQ(window->minimumSize(), units.toPixels(QSize(334, 160)));
    EXPECT_EQ(window->font().family(), "MS Sans Serif");
    // The roster is empty, so the new model takes number 1 as soon as the form opens. The entry is
    // disabled, which also keeps it out of the tab order checked below.
    EXPECT_EQ(control<QLineEdit>("ROS:RECORDNUMBER")->text(), "1");
    EXPECT_FALSE(control<QLineEdit>("ROS:RECORDNUMBER")->isEnabled());

    // Every control of the table at its place, entries named by their prompts.
    for (const ui::ControlDesign& c : design.controls) {
        // Tabs, prompts and plain texts are skipped; the remaining controls must each exist under
        // their table name.
        if (c.kind == ui::Kind::Tab || c.kind == ui::Kind::Prompt || c.kind == ui::Kind::Text)
            continue;
        QWidget* widget = control(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        // The table is in dialog units, so the expected rectangle is converted with the window's
        // own font measure. A mismatch here means a control was placed wrongly or the window did
        // not open at its designed size.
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
    // Seven digits are five before the point and two after, enough for the largest cost the form
    // takes, 99,999.99.
    EXPECT_EQ(qobject_cast<ui::NumberEntry*>(control("ROS:COST"))->fieldDigits(), 7);
    EXPECT_FALSE(control<QLabel>("trainPicture")->pixmap().isNull());

    // The focus starts in the first entry; Tab then goes through the first tab's controls as
    // the table orders them.
    EXPECT_EQ(QApplication::focusWidget(), control("ROS:MODNUMBER"));
    Strings order;
    // The focus chain is a ring that also holds hidden pages, disabled entries and unnamed helper
    // widgets, so those are filtered out. Counting to 17 ends the walk; if fewer controls
    // qualified, it would go round again and the repeated names would fail the comparison.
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
    // Opening the form for an insert already wrote a record, so cancelling has to take it out
    // again for the roster to be empty.
    click(form_->cancelButton());
    EXPECT_TRUE(numbers().empty());
}

TEST_F(ModelFormWindow, AGrownWindowKeepsEachLookupButtonBesideItsEntry) {
    callForm(RequestInsert);
    const QSize designed = form_->window()->size();
    const QSize buttonSize = control("modroadLookup")->size();
    // Doubling both sides shows whether the layout stretches the entries while the lookup buttons
    // keep their size and follow the entry's right edge.
    form_->window()->resize(designed * 2);
    settle();
    for (const auto& [entryName, buttonName] :
         {std::pair{"ROS:MODROAD", "modroadLookup"}, std::pair{"ROS:CATEGORY", "categoryLookup"},
          std::pair{"ROS:MODSCALE", "modscaleLookup"}}) {
        const QRect entry = control(entryName)->geometry();
        const QRect button = control(buttonName)->geometry();
        EXPECT_EQ(button.size(), buttonSize) << buttonName;
        EXPECT_GT(button.left(), entry.right()) << buttonName;
        // Close means that the gap is smaller than the entry is wide, and the next check lets the
        // two centres differ in height by less than one button. Exact pixels are not compared, as
        // they depend on how the layout rounds.
        EXPECT_LT(button.left() - entry.right(), entry.width()) << buttonName << " stays close";
        EXPECT_LT(std::abs(button.center().y() - entry.center().y()), button.height())
            << buttonName;
    }
    click(form_->cancelButton());
}

TEST_F(ModelFormWindow, ANumberThatFailsItsPictureKeepsTheFocusAndSaysWhatTheFieldTakes) {
    callForm(RequestInsert);
    auto* cost = control<QLineEdit>("ROS:COST");
    // Two decimal points make the text unreadable as a number. The check happens when Tab tries to
    // leave the entry, not while the keys are typed.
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

    // A thousands comma is accepted and a missing decimal is filled up, so 1,234.5 is stored as
    // 1234.50.
    typeInto(cost, QStringLiteral("1,234.5"));
    // The answer is queued first because the box comes up inside the click on OK, before click
    // returns.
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
    // Thirteen digits, one more than the picture holds. The entry lets them all be typed and the
    // refusal comes at OK, so the user sees the full text instead of a number that was silently
    // cut.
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
    // Tab goes from the road number to the railroad, which is still blank on a new model. Being
    // tabbed into is what makes the form check the value and open the browse when it is not found.
    QTest::keyClick(control("ROS:MODNUMBER"), Qt::Key_Tab);
    settle();
    ASSERT_NE(lookup(), nullptr) << "a blank railroad is not found: the browse opens";
    EXPECT_EQ(lookup()->name(), "Browseroadname");
    EXPECT_TRUE(form_->isWaiting());
    // Select takes the row highlighted when the browse opens. The railroads are in order of their
    // marks, so that is SP although UP was added first.
    click(lookup()->button(browse::SelectButton));  // the first railroad, SP
    EXPECT_EQ(lookup(), nullptr);
    EXPECT_EQ(road->text(), "SP");

    // Entering it again with a railroad that exists asks nothing.
    QTest::keyClick(road, Qt::Key_Tab);
    settle();
    // The first Tab left the railroad for its lookup button, so Shift+Tab comes back into the
    // entry. It now holds SP, which exists, and the form has no reason to open the browse.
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
    // Closing the window has to end as the Cancel button does: model 2, written when the form
    // opened, is removed again, and the caller is told that nothing was completed.
    form_->window()->close();
    settle();
    ASSERT_TRUE(returned_.has_value());
    EXPECT_EQ(returned_->response, ResponseCancelled);
    EXPECT_EQ(numbers(), std::vector<int>{1});
}

TEST_F(ModelFormWindow, YesToRecordAddedShowsTheNextNewModelAndCancelReturnsTheSavedOne) {
    callForm(RequestInsert);
    typeInto(control<QLineEdit>("ROS:MODMODEL"), QStringLiteral("GP9"));
    // Page 2 of the sheet, counted from 0, holds the notes. Notes are typed too, so that the test
    // can see them cleared for the next model along with the entries and the page reset to the
    // first.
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

    // Cancel here drops only the blank model 2. The form still returns as completed because model
    // 1 was saved before it, and it puts that model back into the caller's buffer.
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
    // This is -99,999.99, below the 0.00 at which typed costs start. The form must check what the
    // user changed and not what it merely loaded, or such a record could no longer be saved.
    ASSERT_TRUE(f.record().setDecimal(ros::COST, Decimal(-9999999, 2)));
    // The literal is split because a hex escape takes as many hex digits as follow it: written in
    // one piece, the 9 would become part of the escape and not a character of its own.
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
    // The record is read afresh, so the comparison is with what the store holds and not with a
    // buffer left from before the form ran.
    ASSERT_EQ(f.getByNumber(1), 0);
    EXPECT_TRUE(f.record() == stored);

    callForm(RequestChange);
    auto* maker = control<QLineEdit>("ROS:MODMFGR");
    maker->setFocus(Qt::MouseFocusReason);
    // Each text has one control character: escape, delete, tab, and U+0081 as its two UTF-8 bytes.
    // The whole insertion is refused, not just the character, so the entry stays empty instead of
    // showing Athearn.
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
    // Unlike the control characters, the minus sign can be typed; it is OK that refuses the value.
    // The same form that left the stored negative cost alone rejects this one because the user
    // entered it.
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
    // The page is turned from code while the focus is on the first page, so Qt itself moves the
    // focus off the page that is being hidden. Only a user's own step into the railroad may open
    // its lookup.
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

// --- The Photos tab ------------------------------------------------------------------------
// Photos are told apart by their widths: photo N is 300 + 10 N pixels wide.

QImage photoOfWidth(int width) {
    QImage image(width, 200, QImage::Format_RGB32);
    // The hue follows the width, so photos of different widths also differ in colour. The
    // remainder keeps it in the 0 to 359 that fromHsv takes; a width of 4100 gives 140.
    image.fill(QColor::fromHsv(width % 360, 200, 200));
    return image;
}

// Adds a stored model 1 without photos, together with helpers that make image files, store photos
// behind the form's back and read back what was saved. The widths, in order, stand for the photos,
// so one comparison checks both which photos are stored and their sequence.
class PhotosTab : public ModelFormWindow {
  protected:
    void SetUp() override {
        ModelFormWindow::SetUp();
        station.addModel({1, "UP", "Diesels", "HO"});
    }
    // The file is named by its width, so asking for the same width again overwrites the same file
    // and gives the same path. Edits that run twice rely on this.
    QString photoFile(int width) {
        const QString path = files.filePath(QStringLiteral("photo%1.png").arg(width));
        EXPECT_TRUE(photoOfWidth(width).save(path));
        return path;
    }
    // Gives model 1 photos of these widths, as another program would have stored them.
    void storePhotos(const std::vector<int>& widths) {
        DataFile& f = station.file(FileId::Roster);
        ASSERT_EQ(f.getByNumber(1), 0);
        PhotoChanges changes;
        for (int width : widths) {
            ui::PhotoIntake intake = ui::takePhotoImage(photoOfWidth(width));
            ASSERT_TRUE(intake.taken());
            changes.added.push_back(intake.photo);
        }
        ASSERT_EQ(writePhotos(f, changes), 0);
    }
    std::vector<int> storedWidths(int64_t model = 1) {
        std::vector<PhotoInfo> photos;
        EXPECT_EQ(listPhotos(station.file(FileId::Roster), model, &photos), 0);
        std::vector<int> widths;
        for (const PhotoInfo& p : photos) widths.push_back(p.width);
        return widths;
    }
    std::vector<int64_t> modelsWithAnyPhoto() {
        std::vector<int64_t> models;
        EXPECT_EQ(modelsWithPhotos(station.file(FileId::Roster), &models), 0);
        return models;
    }
    ModelPhotosTab& tab() { return *form_->photosTab(); }
    QPushButton* button(const char* name) { return control<QPushButton>(name); }
    // Plays a drop of files from the file manager. The enter event must be accepted before the
    // drop is sent, as in a real drag. Events go to the list's viewport, where item views receive
    // them. Sending is immediate and the events do not own the mime data, so it is deleted here
    // afterwards.
    void drop(const QStringList& paths) {
        auto* mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
        mime->setUrls(urls);
        QWidget* target = control<QListWidget>(kPhotoStrip)->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        delete mime;
    }

    QTemporaryDir files;
};

// One row of the edit table. The edit runs twice, once before Cancel and once before OK, so it
// must work from the same stored photos both times and make its files or mime data anew.
struct PhotoEdit {
    const char* name;
    std::vector<int> stored;  // before
    std::function<void()> edit;
    std::vector<int> after;  // what OK writes
};

TEST_F(PhotosTab, EachEditIsWrittenWithTheModelOnOkAndCancelLeavesThePhotosAsTheyWere) {
    const PhotoEdit edits[] = {
        {"Add: several files at once, and one dropped",
         {},
         [this] {
             // The dropped photo comes after the two added from files, as additions go to the end
             // of the strip.
             EXPECT_EQ(tab().addFiles({photoFile(310), photoFile(320)}), 2);
             drop({photoFile(330)});
         },
         {310, 320, 330}},
        {"Move Left",
         {310, 320, 330},
         [this] {
             tab().setCurrent(2);
             click(button(kMovePhotoLeft));
         },
         {310, 330, 320}},
        {"Move Right",
         {310, 320, 330},
         [this] {
             tab().setCurrent(0);
             click(button(kMovePhotoRight));
         },
         {320, 310, 330}},
        {"Set as First",
         {310, 320, 330},
         [this] {
             // Photo 330 goes from the last place to the first and the others keep their order,
             // giving 330, 310, 320. Move Left from the same place would only swap it with its
             // neighbour.
             tab().setCurrent(2);
             click(button(kSetPhotoFirst));
         },
         {330, 310, 320}},
        {"Remove",
         {310, 320, 330},
         [this] {
             tab().setCurrent(1);
             click(button(kRemovePhoto));
         },
         {310, 330}},
        {"Paste a picture from the clipboard",
         {310},
         [this] {
             QApplication::clipboard()->setImage(photoOfWidth(340));
             click(button(kPastePhoto));
         },
         {310, 340}},
        {"Paste image files copied in the file manager",
         {},
         [this] {
             // The clipboard takes ownership of the mime data, so it is not deleted here, unlike
             // in drop.
             auto* mime = new QMimeData;
             mime->setUrls({QUrl::fromLocalFile(photoFile(350))});
             QApplication::clipboard()->setMimeData(mime);
             click(button(kPastePhoto));
         },
         {350}},
    };
    for (const PhotoEdit& e : edits) {
        SCOPED_TRACE(e.name);
        DataFile& f = station.file(FileId::Roster);
        ASSERT_EQ(f.getByNumber(1), 0);
        // The photos left by the previous row's OK are removed first, so that each row starts from
        // exactly its own stored list.
        std::vector<PhotoInfo> old;
        listPhotos(f, 1, &old);
        PhotoChanges clear;
        for (const PhotoInfo& p : old) clear.removed.push_back(p.id);
        ASSERT_EQ(writePhotos(f, clear), 0);
        storePhotos(e.stored);

        // Cancel takes every edit back.
        ASSERT_NE(callForm(RequestChange, 1), nullptr);
        e.edit();
        EXPECT_TRUE(tab().photos().changed());
        click(form_->cancelButton());
        ASSERT_TRUE(returned_.has_value());
        EXPECT_EQ(returned_->response, ResponseCancelled);
        EXPECT_EQ(storedWidths(), e.stored);

        // OK writes them, with the model: a change of the photos alone is a change.
        ASSERT_NE(callForm(RequestChange, 1), nullptr);
        e.edit();
        click(form_->okButton());
        ASSERT_TRUE(returned_.has_value());
        EXPECT_EQ(returned_->response, ResponseCompleted);
        EXPECT_EQ(storedWidths(), e.after);
        // A plain change asks and reports nothing. The message is put together only when the check
        // fails, so front is not called on an empty list.
        EXPECT_TRUE(boxes.shown().empty()) << captions().front();
    }
}

TEST_F(PhotosTab, ANewModelCancelledLeavesNoPhotoAndOneSavedKeepsThem) {
    ASSERT_NE(callForm(RequestInsert), nullptr);
    tab().addFiles({photoFile(310)});
    click(form_->cancelButton());
    EXPECT_EQ(numbers(), std::vector<int>{1}) << "only the model that was there";
    EXPECT_TRUE(modelsWithAnyPhoto().empty());

    ASSERT_NE(callForm(RequestInsert), nullptr);
    tab().addFiles({photoFile(320), photoFile(330)});
    typeInto(control<QLineEdit>("ROS:MODMODEL"), QStringLiteral("GP9"));
    boxes.answer(ButtonNo);  // "Record Added": no other
    click(form_->okButton());
    ASSERT_EQ(returned_->response, ResponseCompleted);
    // Model 2 by its number: the store's own record number may have moved on past the one the
    // cancelled form held.
    DataFile& f = station.file(FileId::Roster);
    // The buffer is cleared and given only the model number, then read by that key. The store's
    // record number found this way is what storedWidths needs, as it can differ from the number
    // shown on the form.
    f.record().clear();
    f.record().setDecimal(ros::RECORDNUMBER, Decimal(2, 0));
    ASSERT_EQ(f.get(ros::AUTONUMBER), 0);
    EXPECT_EQ(f.record().text(ros::MODMODEL), "GP9");
    EXPECT_EQ(storedWidths(f.recordNumber()), (std::vector<int>{320, 330}));
}

TEST_F(PhotosTab, AFailedPhotoWriteLeavesTheModelUnwrittenToo) {
    // A foreign program's trigger makes every photo write fail.
    if (test::formsOnServer) {
        // The server needs a trigger function as well as the trigger, and each name carries the
        // schema so that they are made in the schema these tests use. The other branch does the
        // same in SQLite with a single trigger.
        const std::string schema = test::formsServerSchema().name();
        ASSERT_TRUE(test::execOnTestServer(
            "CREATE FUNCTION " + schema +
            ".refuse_photos() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE 'refused'; END "
            "$$; CREATE TRIGGER refuse_photos BEFORE INSERT ON " +
            schema + ".x_photos FOR EACH ROW EXECUTE FUNCTION " + schema + ".refuse_photos()"));
    } else {
        test::execOn(FileId::Roster,
                     "CREATE TRIGGER refuse_photos BEFORE INSERT ON x_photos BEGIN SELECT "
                     "RAISE(ABORT, 'refused'); END");
    }
    ASSERT_NE(callForm(RequestChange, 1), nullptr);
    // The model is changed along with the photo, so that the test can see whether the model's part
    // of the save was kept when the photo's part failed.
    typeInto(control<QLineEdit>("ROS:MODMODEL"), QStringLiteral("SD40-2"));
    tab().addFiles({photoFile(310)});
    boxes.answer(ButtonNo);  // "Record Update Error": do not try again
    click(form_->okButton());
    EXPECT_EQ(captions(), (Strings{"Update Operation Error", "Record Update Error"}));
    EXPECT_EQ(station.file(FileId::Roster).getByNumber(1), 0);
    // Model 1 was added without a model name, so an empty text shows that SD40-2 was rolled back
    // with the photo.
    EXPECT_EQ(station.file(FileId::Roster).record().text(ros::MODMODEL), "")
        << "the model is written with its photos or not at all";
    EXPECT_TRUE(modelsWithAnyPhoto().empty());
}

TEST_F(PhotosTab, AnotherStationsChangeIsReportedAndTheAddedPhotosWaitForTheNextOk) {
    ASSERT_NE(callForm(RequestChange, 1), nullptr);
    tab().addFiles({photoFile(310)});
    // The form has already read model 1 with watch on, so this write makes its copy out of date.
    // The next OK has to notice that although only the photos differ, not the model's own fields.
    storePhotos({320});  // another station, meanwhile
    click(form_->okButton());
    EXPECT_EQ(captions(), Strings{"Record Was Not Updated"});
    EXPECT_FALSE(returned_.has_value()) << "the form stays";
    EXPECT_EQ(storedWidths(), std::vector<int>{320});
    // The other station's photo is shown after the one added here, which OK now writes.
    EXPECT_EQ(tab().photos().count(), 2);
    click(form_->okButton());
    ASSERT_TRUE(returned_.has_value());
    EXPECT_EQ(storedWidths(), (std::vector<int>{310, 320}));
}

TEST_F(PhotosTab, WhatIsNotAPhotoIsRefusedInPlainWordsAndNothingAdded) {
    ASSERT_NE(callForm(RequestChange, 1), nullptr);
    const QString text = files.filePath(QStringLiteral("notes.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name says JPEG but the content is plain text, so the refusal has to come from reading
    // the file and not from its extension. One bad file does not stop the others: addFiles returns
    // 1 for the two paths.
    file.write("not a picture at all");
    file.close();
    EXPECT_EQ(tab().addFiles({text, photoFile(310)}), 1);
    ASSERT_EQ(captions(), Strings{"Photo Not Added"});
    EXPECT_THAT(boxes.shown()[0].text, ::testing::HasSubstr("notes.jpg"));
    EXPECT_EQ(tab().photos().count(), 1) << "the good one of the two";
    // An empty clipboard gives Paste nothing to take; the user is told so with the same box and
    // the photo already added stays.
    QApplication::clipboard()->clear();
    click(button(kPastePhoto));
    EXPECT_EQ(captions().back(), "Photo Not Added");
    EXPECT_EQ(tab().photos().count(), 1);
    click(form_->cancelButton());
}

TEST_F(PhotosTab, WhatTheIntakeChangedOfAPhotoIsSaid) {
    ASSERT_NE(callForm(RequestChange, 1), nullptr);
    EXPECT_EQ(tab().addFiles({photoFile(4100)}), 1) << "wider than a photo is kept: scaled down";
    // A reference into the tab's own list, so it may be used only while the form is open; the
    // tooltip is compared before Cancel.
    const std::string& note = tab().photos().photos().front().added.note;
    ASSERT_FALSE(note.empty());
    EXPECT_EQ(control<QListWidget>(kPhotoStrip)->item(0)->toolTip(),
              QStringLiteral("Photo 1: %1").arg(QString::fromStdString(note)));
    click(form_->cancelButton());
}

TEST_F(PhotosTab, ButtonsHaveAccessKeysAndNamesAndFollowTheChosenPhoto) {
    storePhotos({310, 320});
    ASSERT_NE(callForm(RequestChange, 1), nullptr);
    form_->sheet()->setCurrentIndex(3);
    settle();
    // The caption is trimmed because a tab's text may carry spaces around it.
    EXPECT_EQ(form_->sheet()->tabText(3).trimmed(), "Photos");
    const struct {
        const char* name;
        const char* spoken;
        // The expected state with the first of two photos chosen: it cannot go further left and is
        // already first, but there is one to its right to change places with.
        bool enabledOnFirst;
    } buttons[] = {{kAddPhotos, "Add Photos...", true},   {kPastePhoto, "Paste Photo", true},
                   {kRemovePhoto, "Remove", true},        {kMovePhotoLeft, "Move Left", false},
                   {kMovePhotoRight, "Move Right", true}, {kSetPhotoFirst, "Set as First", false}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        EXPECT_TRUE(button(b.name)->text().contains(QLatin1Char('&')));
        EXPECT_EQ(button(b.name)->accessibleName(), b.spoken);
        EXPECT_EQ(button(b.name)->isEnabled(), b.enabledOnFirst);
    }
    EXPECT_EQ(control(kCurrentPhoto)->accessibleName(), "Photo shown");
    EXPECT_EQ(control(kPhotoStrip)->accessibleName(), "Photos of the model");
    // The strip's photos, in order, and the chosen one.
    auto* strip = control<QListWidget>(kPhotoStrip);
    ASSERT_EQ(strip->count(), 2);
    // Choosing a row in the strip must move the tab's current photo and update the buttons. Row 1
    // is the last of two, so the two move buttons swap their states.
    strip->setCurrentRow(1);
    EXPECT_EQ(tab().current(), 1);
    EXPECT_FALSE(button(kMovePhotoRight)->isEnabled());
    EXPECT_TRUE(button(kMovePhotoLeft)->isEnabled());
    click(form_->cancelButton());
}

TEST_F(PhotosTab, EnterOnThePhotoOpensTheViewerWhichStepsAndZooms) {
    storePhotos({310, 320, 330});
    ASSERT_NE(callForm(RequestChange, 1), nullptr);
    form_->sheet()->setCurrentIndex(3);
    // Index 1 is the second photo, 320 pixels wide. The viewer has to open on the photo chosen in
    // the tab and not on the first.
    tab().setCurrent(1);
    control(kCurrentPhoto)->setFocus();
    QTest::keyClick(control(kCurrentPhoto), Qt::Key_Return);
    settle();
    // Held weakly, because the viewer is destroyed when it closes and the last check looks for
    // just that.
    QPointer<ui::PhotoViewer> viewer = tab().viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->current(), 1);
    EXPECT_EQ(viewer->image().width(), 320) << "the full photo, not its thumbnail";
    EXPECT_EQ(viewer->zoom(), 0) << "fitted";
    EXPECT_THAT(viewer->windowTitle().toStdString(), ::testing::HasSubstr("Photo 2 of 3"));
    const struct {
        int key;
        int photo;
        bool zoomed;
    } keys[] = {{Qt::Key_Right, 2, false}, {Qt::Key_Right, 2, false}, {Qt::Key_Plus, 2, true},
                {Qt::Key_0, 2, false},     {Qt::Key_Home, 0, false},  {Qt::Key_1, 0, true},
                {Qt::Key_End, 2, false}};
    for (const auto& k : keys) {
        QTest::keyClick(viewer, static_cast<Qt::Key>(k.key));
        EXPECT_EQ(viewer->current(), k.photo) << k.key;
        EXPECT_EQ(viewer->zoom() > 0, k.zoomed) << k.key;
        // Ties the index to the image really shown: index 2 is 310 + 20, or 330 pixels wide, and
        // index 0 is 310.
        EXPECT_EQ(viewer->image().width(), 310 + 10 * k.photo);
    }
    // End left the viewer on the last photo, so the clipboard must hold the one that is 330 wide,
    // at its full size whatever the zoom.
    QTest::keyClick(viewer, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->image().width(), 330) << "copied, to paste elsewhere";
    // The wheel zooms too.
    auto* area = viewer->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    // An angle of 120 is one notch of an ordinary wheel, turned away from the user. It is sent to
    // the scroll area's viewport, where the pointer would be, and from the fitted size it has to
    // give a zoom above 0.
    QWheelEvent wheel(QPointF(10, 10), area->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &wheel);
    EXPECT_GT(viewer->zoom(), 0);
    QTest::keyClick(viewer, Qt::Key_Escape);
    // Settling lets the closed viewer be deleted, after which the weak pointer is null.
    settle();
    EXPECT_TRUE(viewer.isNull()) << "closed and gone";
    click(form_->cancelButton());
}

}  // namespace
}  // namespace velmora::forms
