// The railroad, category, scale and user forms as real windows under the offscreen platform,
// called by a stand-in browse on its own procedure thread.

#include "forms/windows/update_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "data/message_boxes.h"
#include "forms/forms_fixture.h"
#include "runtime/frame_toolbar.h"
#include "runtime/runtime_test_support.h"
#include "ui/dialog_units.h"
#include "ui/help_viewer.h"

namespace velmora::forms {
namespace {

using namespace data;
using namespace runtime;
using runtime::testing::settle;
using Strings = std::vector<std::string>;

[[maybe_unused]] auto* const environment = runtime::testing::registerAppEnvironment();

// What the browse learned when its form returned.
struct Returned {
    // Stays false until the callback runs, so a test can tell a form that is still open from one
    // that ended. While it is false, result holds just its default value.
    bool returned = false;
    CallResult result;
};

// The fixture keeps one browse and one form at a time. form_ turns null when the form object is
// destroyed, so tests use it to see whether the form is still open, and anything that may end the
// form has to be followed by a check of form_ before it is used again.
class FormWindow : public test::FormsTest {
  protected:
    void SetUp() override {
        test::FormsTest::SetUp();
        // Old settings are removed because some tests take a form's section in the settings text
        // as proof that its window was opened. The toolbar is a single shared instance, so it is
        // reset to keep one test's button states out of the next.
        runtime::testing::removeSettings();
        FrameToolbar::instance().reset();
    }
    void TearDown() override {
        // Windows and their threads are closed before the base fixture takes down what it set up.
        runtime::testing::closeEverything();
        test::FormsTest::TearDown();
    }

    // A browse of `file` on a thread of its own, the file open as long as it runs.
    runtime::testing::TestWindow* startBrowse(FileId file) {
        browse_ = runtime::testing::startWindow(QStringLiteral("Browse"),
                                                [file](auto& window) { window.files = {file}; });
        // Lets the new thread get going before callForm reaches for its files.
        settle();
        return browse_;
    }

    // Puts record `number` of the file into its buffer as the browse does before a change or
    // delete (watch on), or clears it for an insert; then calls the form.
    UpdateForm* callForm(std::unique_ptr<runtime::Procedure> form, int32_t request,
                         int64_t number = 1) {
        // The pointer is taken here because the unique_ptr is moved into the call below. The cast
        // is unchecked, so the procedure passed in must really be an UpdateForm.
        auto* updateForm = static_cast<UpdateForm*>(form.get());
        DataFile& file = fileOf(updateForm->parameters().file);
        if (request == RequestInsert) {
            file.getByNumber(0);
            file.record().clear();
        } else {
            // Comes before the read, so that the record is fetched with the watch already on.
            file.watch();
            EXPECT_EQ(file.getByNumber(number), 0);
        }
        // Several tests call a form more than once. Without these resets, the result or navigation
        // request of an earlier call could pass for that of the new one.
        returned_ = {};
        browse_->thread().NavigationRequest = 0;
        // Set before the call, while the object surely exists. If the form ends during the call or
        // the settle, the QPointer clears itself and callForm returns null.
        form_ = updateForm;
        browse_->call(std::move(form), request, [this](CallResult result) {
            returned_ = {true, result};
        });
        settle();
        // A declined delete or a refused insert can leave no form or no window here, hence the
        // check. The window is made active because the tests compare QApplication::focusWidget(),
        // which needs an active window.
        if (form_ && form_->content())
            QApplication::setActiveWindow(form_->window());
        settle();
        return form_;
    }

    // Gives the file as the browse's own thread sees it, with that thread's record buffer.
    // station.values() is used instead where a test wants what is stored.
    DataFile& fileOf(FileId id) { return slotFor(id, browse_->thread().files()).file; }

    // Selecting the old text first makes the keystrokes replace it rather than add to it. A failed
    // ASSERT leaves just this helper, not the test that called it.
    void type(int field, const QString& text) {
        QLineEdit* entry = form_->entry(field);
        ASSERT_NE(entry, nullptr);
        entry->setFocus();
        entry->selectAll();
        QTest::keyClicks(entry, text);
    }
    void click(QPushButton* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // Closes the form's window as its close box would, so the form's own handling of a close
    // request decides whether it really goes.
    void closeBox() {
        form_->window()->close();
        settle();
    }
    // Lists the captions in the order shown. Comparing with a list of one caption therefore also
    // proves that no second box came up; a test that loops has to clear boxes between rounds.
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const MessageBox& box : boxes.shown()) out.push_back(box.caption);
        return out;
    }

    test::Station station;
    runtime::testing::TestWindow* browse_ = nullptr;
    QPointer<UpdateForm> form_;
    Returned returned_;
};

TEST_F(FormWindow, RailroadFormIsLaidOutAsDesigned) {
    station.addRailroad("Union Pacific", "UP");
    startBrowse(FileId::Roadname);
    UpdateForm* form = callForm(makeUpdateroadname(), RequestChange);
    ASSERT_NE(form, nullptr);
    QWidget* window = form->content();
    EXPECT_EQ(window->windowTitle(), "View/Change a Railroad");
    EXPECT_EQ(window->font().family(), "MS Sans Serif");
    const ui::DialogUnits units = ui::DialogUnits::forWidget(window);
    EXPECT_EQ(window->minimumSize(), units.toPixels(QSize(233, 90)));

    QLineEdit* name = form->entry(roadname::ROADNAMES);
    QLineEdit* marks = form->entry(roadname::RPTMARK);
    // The expected places are in dialog units and are converted with the window's own font, so the
    // checks hold whatever pixel size that font has.
    EXPECT_EQ(name->geometry(), units.rect(55, 22, 164, 10));
    EXPECT_EQ(marks->geometry(), units.rect(73, 41, 40, 10));
    EXPECT_EQ(name->maxLength(), 40);
    EXPECT_EQ(marks->maxLength(), 6);
    EXPECT_EQ(name->accessibleName(), "Roadname");
    EXPECT_EQ(marks->accessibleName(), "Reporting Marks");
    EXPECT_EQ(name->text(), "Union Pacific");
    EXPECT_EQ(QApplication::focusWidget(), name) << "the focus starts in the first entry";
    EXPECT_EQ(form->okButton()->geometry(), units.rect(5, 57, 90, 30));
    EXPECT_TRUE(form->okButton()->font().bold());
    EXPECT_EQ(form->okButton()->font().pointSize(), 12);
    EXPECT_EQ(form->cancelButton()->geometry(), units.rect(137, 57, 90, 30));
    EXPECT_EQ(form->helpButton()->geometry(), units.rect(186, 2, 45, 14));
    EXPECT_EQ(form->helpButton()->text(), "Help");

    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), marks);

    // The frame's toolbar follows the open form: its buttons are enabled to suit, and Next Record
    // takes a tip that speaks of saving changes.
    FrameToolbar& toolbar = FrameToolbar::instance();
    EXPECT_TRUE(toolbar.isEnabled(ToolbarHistory));
    EXPECT_TRUE(toolbar.isEnabled(ToolbarPriorRecord));
    EXPECT_FALSE(toolbar.isEnabled(ToolbarChange));
    EXPECT_EQ(toolbar.toolTip(ToolbarNextRecord), "Save changes and go to next record");
    click(form->cancelButton());
}

TEST_F(FormWindow, EachLookupFormHasItsTitlesAndEntries) {
    struct Case {
        std::function<std::unique_ptr<runtime::Procedure>()> make;
        FileId file;
        const char* insertTitle;
        QSize designed;
        QRect entry;
    };
    for (const Case& c :
         {Case{makeUpdaterrcat, FileId::Rrcat, "Add a New Category", {194, 84}, {56, 32, 124, 10}},
          Case{makeUpdatescales, FileId::Scales, "Add a New Scale", {159, 69}, {72, 22, 40, 10}}}) {
        startBrowse(c.file);
        UpdateForm* form = callForm(c.make(), RequestInsert);
        ASSERT_NE(form, nullptr);
        const ui::DialogUnits units = ui::DialogUnits::forWidget(form->content());
        EXPECT_EQ(form->content()->windowTitle(), c.insertTitle);
        EXPECT_EQ(form->content()->minimumSize(), units.toPixels(c.designed));
        EXPECT_EQ(form->entries().front()->geometry(), units.toPixels(c.entry));
        EXPECT_EQ(FrameToolbar::instance().toolTip(ToolbarInsert), "Save record and add another");
        click(form->cancelButton());
        // Ends the browse as well as the form, since the next round starts a new browse on another
        // file.
        runtime::testing::closeEverything();
    }
}

TEST_F(FormWindow, OkWritesTheEditedRecordAndCompletes) {
    station.addRailroad("Union Pacific", "UP");
    // A model that refers to the railroad by its reporting marks. When UP becomes UPRR, this model
    // has to follow, which the check on MODROAD below proves.
    station.addModel({1, "UP", "BOXCAR", "HO"});
    startBrowse(FileId::Roadname);
    callForm(makeUpdateroadname(), RequestChange);
    type(roadname::RPTMARK, "UPRR");
    click(form_->okButton());

    EXPECT_TRUE(returned_.returned);
    EXPECT_EQ(returned_.result.response, ResponseCompleted);
    EXPECT_EQ(returned_.result.navigation, 0);
    EXPECT_FALSE(form_) << "the window closed and the procedure ended";
    EXPECT_EQ(station.values(FileId::Roadname, roadname::RPTMARK), Strings{"UPRR"});
    EXPECT_EQ(station.values(FileId::Roster, roster::MODROAD), Strings{"UPRR"});
    // The caller's buffer must hold the new value too, not just the file, as the browse goes on
    // from that record.
    EXPECT_EQ(fileOf(FileId::Roadname).record().trimmed(roadname::RPTMARK), "UPRR");
    EXPECT_TRUE(runtime::testing::settingsText().contains("[Updateroadname]"));
}

TEST_F(FormWindow, UnchangedOkWritesNothingAndCompletes) {
    station.addRailroad("Union Pacific", "UP");
    startBrowse(FileId::Roadname);
    callForm(makeUpdateroadname(), RequestChange);
    // Any write now would meet this other station's change and say so.
    ASSERT_EQ(test::inChild([] {
                  // The child's result comes back to the ASSERT: 1 if the record could not be
                  // read, otherwise what put() returned. A change that failed to happen thus stops
                  // the test instead of letting it pass for the wrong reason.
                  test::Station other;
                  DataFile& f = other.file(FileId::Roadname);
                  if (f.getByNumber(1) != 0)
                      return 1;
                  f.record().setString(roadname::ROADNAMES, "Union Pacific System");
                  return f.put();
              }),
              0);
    click(form_->okButton());
    EXPECT_EQ(returned_.result.response, ResponseCompleted);
    EXPECT_EQ(returned_.result.navigation, 0);
    // A write attempt would have run into the other station's change and shown a box, so an empty
    // list shows that OK skipped the write.
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FormWindow, CancelAndTheCloseBoxLeaveTheFileAlone) {
    // Both ways out have to give the same outcome, so they share one set of checks. The typed HO
    // must not reach the file in either round.
    for (bool useCloseBox : {false, true}) {
        SCOPED_TRACE(useCloseBox ? "close box" : "Cancel");
        startBrowse(FileId::Scales);
        callForm(makeUpdatescales(), RequestInsert);
        type(scales::SCALE, "HO");
        if (useCloseBox)
            closeBox();
        else
            click(form_->cancelButton());
        EXPECT_TRUE(returned_.returned);
        EXPECT_EQ(returned_.result.response, ResponseCancelled);
        EXPECT_EQ(returned_.result.navigation, 0);
        EXPECT_TRUE(station.values(FileId::Scales, scales::SCALE).empty());
        runtime::testing::closeEverything();
    }
}

TEST_F(FormWindow, ToolbarNavigationOnAnUnchangedRecordIsCancelledWithTheRequest) {
    station.addCategory("BOXCAR");
    startBrowse(FileId::Rrcat);
    callForm(makeUpdaterrcat(), RequestChange);
    // With nothing edited there is nothing to save, so the response is Cancelled, yet the
    // navigation request still comes back with it and tells the caller where the user wanted to
    // go.
    postToolbarCommand(form_, ToolbarNextRecord);
    settle();
    EXPECT_TRUE(returned_.returned);
    EXPECT_EQ(returned_.result.response, ResponseCancelled);
    EXPECT_EQ(returned_.result.navigation, ToolbarNextRecord);
}

TEST_F(FormWindow, InsertLeftByNextRecordAddsAndAsksForAnother) {
    startBrowse(FileId::Scales);
    callForm(makeUpdatescales(), RequestInsert);
    // The typed value makes the difference from the test above: the same toolbar command now saves
    // the record, so the response is Completed.
    type(scales::SCALE, "HO");
    postToolbarCommand(form_, ToolbarNextRecord);
    settle();
    EXPECT_EQ(returned_.result.response, ResponseCompleted);
    EXPECT_EQ(returned_.result.navigation, ToolbarNextRecord);
    EXPECT_EQ(station.values(FileId::Scales, scales::SCALE), Strings{"HO"});
}

TEST_F(FormWindow, AnEntryThatFailsItsPictureStopsTheSaveAndKeepsTheFocus) {
    station.addRailroad("Union Pacific", "UP");
    startBrowse(FileId::Roadname);
    callForm(makeUpdateroadname(), RequestChange);
    QLineEdit* marks = form_->entry(roadname::RPTMARK);
    // Set directly instead of typed, so that the unusable character is sure to be in the entry
    // when OK is pressed.
    marks->setText(QStringLiteral("U\u2192P"));  // an arrow: no byte of the files holds it
    // Moves the focus away from the faulty entry. Finding it on marks afterwards then proves that
    // the form put it there, not that it had stayed.
    form_->entry(roadname::ROADNAMES)->setFocus();
    click(form_->okButton());
    EXPECT_FALSE(returned_.returned);
    ASSERT_TRUE(form_);
    EXPECT_EQ(QApplication::focusWidget(), marks);
    EXPECT_EQ(station.values(FileId::Roadname, roadname::RPTMARK), Strings{"UP"});
    click(form_->cancelButton());
}

TEST_F(FormWindow, HistoryKeyBringsBackTheUsersValueAfterAnotherStationsChange) {
    station.addRailroad("Union Pacific", "UP");
    startBrowse(FileId::Roadname);
    callForm(makeUpdateroadname(), RequestChange);
    ASSERT_EQ(test::inChild([] {
                  test::Station other;
                  DataFile& f = other.file(FileId::Roadname);
                  if (f.getByNumber(1) != 0)
                      return 1;
                  f.record().setString(roadname::ROADNAMES, "Union Pacific System");
                  return f.put();
              }),
              0);
    // Both entries are edited, although the other station changed just the name. The refused save
    // replaces both texts with the stored record, "Union Pacific System" and "UP", and keeps the
    // user's two values for the history command.
    type(roadname::ROADNAMES, "My Union Pacific");
    type(roadname::RPTMARK, "MYUP");
    click(form_->okButton());
    ASSERT_TRUE(form_) << "the form stays open with the other station's version";
    EXPECT_EQ(captions(), Strings{"Record Was Not Updated"});
    QLineEdit* name = form_->entry(roadname::ROADNAMES);
    EXPECT_EQ(name->text(), "Union Pacific System");
    EXPECT_EQ(QApplication::focusWidget(), name);

    QTest::keyClick(name, Qt::Key_Apostrophe, Qt::ControlModifier);
    settle();
    EXPECT_EQ(name->text(), "My Union Pacific");
    QLineEdit* marks = form_->entry(roadname::RPTMARK);
    // History works on one entry at a time: bringing back the name leaves the marks as they were
    // reloaded.
    EXPECT_EQ(marks->text(), "UP");
    // The toolbar command names no field, so the entry to restore is the one with the focus.
    marks->setFocus();
    postToolbarCommand(form_, ToolbarHistory);  // the toolbar's "Previous value"
    settle();
    EXPECT_EQ(marks->text(), "MYUP");

    // This second OK meets no further change by another station, so the user's restored values are
    // written over the other station's version.
    click(form_->okButton());
    EXPECT_EQ(returned_.result.response, ResponseCompleted);
    EXPECT_EQ(station.values(FileId::Roadname, roadname::ROADNAMES), Strings{"My Union Pacific"});
    EXPECT_EQ(station.values(FileId::Roadname, roadname::RPTMARK), Strings{"MYUP"});
}

TEST_F(FormWindow, HelpButtonAndF1OpenTheFormsTopic) {
    startBrowse(FileId::Scales);
    callForm(makeUpdatescales(), RequestInsert);
    click(form_->helpButton());
    EXPECT_EQ(ui::HelpViewer::instance().currentFile(), "scale_form.html");
    ui::HelpViewer::instance().hide();
    // Moves the viewer to another page first. Otherwise the F1 check below would pass on the topic
    // left there by the Help button.
    ui::HelpViewer::showContents();
    ASSERT_NE(ui::HelpViewer::instance().currentFile(), "scale_form.html");
    ui::HelpViewer::instance().hide();
    // The help viewer has been shown since the form was last active, so the form is made active
    // again before its entry gets the focus and the key.
    QApplication::setActiveWindow(form_->window());
    form_->entry(scales::SCALE)->setFocus();
    QTest::keyClick(form_->entry(scales::SCALE), Qt::Key_F1);
    settle();
    EXPECT_EQ(ui::HelpViewer::instance().currentFile(), "scale_form.html");
    ui::HelpViewer::instance().hide();
    click(form_->cancelButton());
}

TEST_F(FormWindow, DeclinedDeleteNeverOpensTheWindow) {
    station.addScale("HO");
    startBrowse(FileId::Scales);
    // The answer is set before the call because the question comes up while callForm is still
    // running.
    boxes.answer(ButtonCancel);
    callForm(makeUpdatescales(), RequestDelete);
    EXPECT_TRUE(returned_.returned);
    EXPECT_EQ(returned_.result.response, ResponseCancelled);
    EXPECT_EQ(captions(), Strings{"Confirm Delete"});
    // Opening a window leaves a section in the settings once it closes, so its absence shows that
    // the form was refused before any window appeared.
    EXPECT_FALSE(runtime::testing::settingsText().contains("Updatescales"));
    EXPECT_EQ(station.values(FileId::Scales, scales::SCALE), Strings{"HO"});
}

// --- the user form ------------------------------------------------------------------------

class UserFormWindow : public FormWindow {
  protected:
    void SetUp() override {
        // The base set-up runs first because it removes settings and resets the toolbar. After
        // that the one user record and its browse are ready, and the tests need just callForm.
        FormWindow::SetUp();
        station.add(FileId::Rruser, {"J. Collector", "1 Main St", "Springfield"});
        startBrowse(FileId::Rruser);
    }
};

TEST_F(UserFormWindow, KeepsItsDesignedTitleAndSizeWithoutHelpButton) {
    UpdateForm* form = callForm(makeUpdateuser(), RequestChange);
    ASSERT_NE(form, nullptr);
    const ui::DialogUnits units = ui::DialogUnits::forWidget(form->content());
    EXPECT_EQ(form->content()->windowTitle(), "User information form");
    // Equal minimum and maximum sizes are how a fixed-size window shows itself in Qt.
    EXPECT_EQ(form->content()->minimumSize(), form->content()->maximumSize()) << "not resizable";
    EXPECT_EQ(form->content()->size(), units.toPixels(QSize(170, 79)));
    EXPECT_EQ(form->helpButton(), nullptr);
    EXPECT_EQ(form->entry(rruser::LOCATION)->geometry(), units.rect(45, 38, 124, 10));
    EXPECT_EQ(form->entry(rruser::USERNAME)->text(), "J. Collector");
    EXPECT_EQ(form->okButton()->font().pointSize(), 16);
    // The toolbar's Help has to be off as well, to match the form's missing Help button.
    EXPECT_FALSE(FrameToolbar::instance().isEnabled(ToolbarHelp));
    click(form->cancelButton());
}

TEST_F(UserFormWindow, InsertRequestIsRefusedOnceTheWindowHasOpened) {
    callForm(makeUpdateuser(), RequestInsert);
    // Unlike a declined delete, this refusal comes after the window has opened, which is why the
    // settings do hold a section for the form.
    EXPECT_EQ(captions(), Strings{"Invalid Request"});
    EXPECT_TRUE(returned_.returned);
    EXPECT_EQ(returned_.result.response, ResponseCancelled);
    EXPECT_TRUE(runtime::testing::settingsText().contains("[Updateuser]"))
        << "the window was open, so its position was saved";
}

TEST_F(UserFormWindow, CloseBoxAfterEditingAsksWhetherToSave) {
    struct Case {
        int answer;
        bool staysOpen;
        std::string stored;
        int32_t response;
    };
    // The order matters, as all three rounds edit the same record. Cancel and No leave "1 Main St"
    // stored for the next round; Yes comes last because it changes the address to "2 Elm St". The
    // response of 0 in the first row means that it is not compared.
    for (const Case& c : {Case{ButtonCancel, true, "1 Main St", 0},
                          Case{ButtonNo, false, "1 Main St", ResponseCancelled},
                          Case{ButtonYes, false, "2 Elm St", ResponseCompleted}}) {
        SCOPED_TRACE(std::string(buttonLabel(c.answer)));
        boxes.clear();
        callForm(makeUpdateuser(), RequestChange);
        type(rruser::ADDRESS, "2 Elm St");
        boxes.answer(c.answer);
        closeBox();
        EXPECT_EQ(captions(), Strings{"Update Cancelled"});
        EXPECT_EQ(bool(form_), c.staysOpen);
        EXPECT_EQ(station.values(FileId::Rruser, rruser::ADDRESS), Strings{c.stored});
        // Cancel keeps the form open with the edit still unsaved, so this round has to end the
        // form itself before the next one can call another.
        if (c.staysOpen) {
            EXPECT_EQ(QApplication::focusWidget(), form_->entry(rruser::USERNAME));
            EXPECT_FALSE(returned_.returned);
            boxes.answer(ButtonNo);  // Cancel asks the same question
            click(form_->cancelButton());
        }
        EXPECT_TRUE(returned_.returned);
        if (c.response) {
            EXPECT_EQ(returned_.result.response, c.response);
        }
    }
}

TEST_F(UserFormWindow, ClosingDownWithUnsavedEditsCanBeRefused) {
    callForm(makeUpdateuser(), RequestChange);
    type(rruser::USERNAME, "Jane Collector");
    // First refusal: the user cancels, so closeDown() returns false and the form, with its edit,
    // is still there.
    boxes.answer(ButtonCancel);
    EXPECT_FALSE(browse_->closeDown()) << "the form keeps the program open";
    settle();
    ASSERT_TRUE(form_);
    boxes.answer(ButtonYes);
    // The result is false again although the user agreed, because saving and ending the form come
    // first. The form is gone and the name stored only after the settle below.
    EXPECT_FALSE(browse_->closeDown()) << "Yes saves first, through OK";
    settle();
    EXPECT_FALSE(form_);
    EXPECT_EQ(station.values(FileId::Rruser, rruser::USERNAME), Strings{"Jane Collector"});
}

TEST_F(UserFormWindow, UnchangedCloseAsksNothing) {
    callForm(makeUpdateuser(), RequestChange);
    closeBox();
    // With no edit to lose, the close box ends the form without the question that the edited form
    // asks.
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(form_);
    EXPECT_EQ(returned_.result.response, ResponseCancelled);
}

}  // namespace
}  // namespace velmora::forms

namespace velmora::forms {
namespace {

// A railroad, category or scale is listed by its key field alone: saved blank it would be in
// the file but never in its list.  The form says the field is needed and keeps the user there.
TEST_F(FormWindow, LookupFormsRefuseABlankKeyField) {
    struct Case {
        std::function<std::unique_ptr<runtime::Procedure>()> make;
        FileId file;
        int key;
        const char* name;
        std::function<void()> addOne;
    };
    const Case cases[] = {
        {makeUpdateroadname, FileId::Roadname, roadname::RPTMARK, "Reporting Marks",
         [this] { station.addRailroad("Union Pacific", "UP"); }},
        {makeUpdaterrcat, FileId::Rrcat, rrcat::CATEGORY, "Category",
         [this] { station.addCategory("BOXCAR"); }},
        {makeUpdatescales, FileId::Scales, scales::SCALE, "Scale",
         [this] { station.addScale("HO"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.addOne();
        // Insert comes first and its record is removed again, so Change also starts from the one
        // record that addOne stored.
        for (int32_t request : {RequestInsert, RequestChange}) {
            boxes.clear();
            startBrowse(c.file);
            callForm(c.make(), request);
            ASSERT_TRUE(form_);
            // Spaces rather than an empty entry: the form has to treat a text of blanks as no
            // value.
            type(c.key, QStringLiteral("   "));
            click(form_->okButton());
            ASSERT_EQ(captions(), Strings{"Entry Required"});
            EXPECT_NE(boxes.shown()[0].text.find(c.name), std::string::npos);
            ASSERT_TRUE(form_) << "the form stays open";
            EXPECT_FALSE(returned_.returned);
            EXPECT_EQ(QApplication::focusWidget(), form_->entry(c.key));
            // For an insert the count shows that no second record was added; for a change the
            // check that follows shows that the old key was not blanked.
            EXPECT_EQ(station.values(c.file, c.key).size(), 1u) << "nothing written";
            EXPECT_NE(station.values(c.file, c.key)[0], "");

            // The same form is used on, which proves that the refusal left it able to save once
            // the key is filled in.
            type(c.key, QStringLiteral("NEW"));
            click(form_->okButton());
            EXPECT_TRUE(returned_.returned);
            EXPECT_EQ(returned_.result.response, ResponseCompleted);
            runtime::testing::closeEverything();
            // Back to the one record for the next request.
            if (request == RequestInsert) {
                // The insert stored NEW as record 2, beside record 1 from addOne. Removing it
                // keeps the count of 1 true for the change request. After the change nothing is
                // undone, because the next case uses another file.
                DataFile& f = station.file(c.file);
                ASSERT_EQ(f.getByNumber(2), 0);
                ASSERT_EQ(f.remove(), 0);
            }
        }
    }
}

}  // namespace
}  // namespace velmora::forms

namespace velmora::forms {
namespace {

// Enter presses the button that has the focus, or OK from an entry; Escape is Cancel.
TEST_F(FormWindow, EnterAndEscapeWorkAsInADialog) {
    station.addScale("HO");
    // The rows run in order on one record, so each stored value builds on the row before. HO
    // becomes N, then O; the typed S and G are cancelled, so O stays to the end.
    const struct {
        const char* what;
        std::function<void()> keys;
        int32_t response;
        const char* stored;
    } ways[] = {
        {"Enter in the entry",
         [this] {
             type(scales::SCALE, QStringLiteral("N"));
             QTest::keyClick(form_->entry(scales::SCALE), Qt::Key_Return);
         },
         ResponseCompleted, "N"},
        {"Enter on OK",
         [this] {
             type(scales::SCALE, QStringLiteral("O"));
             form_->okButton()->setFocus();
             // Enter on the number pad is a different key in Qt from Return on the main keyboard,
             // so both are tried across the rows.
             QTest::keyClick(form_->okButton(), Qt::Key_Enter, Qt::KeypadModifier);
         },
         ResponseCompleted, "O"},
        {"Enter on Cancel",
         [this] {
             type(scales::SCALE, QStringLiteral("S"));
             // With the focus on Cancel, the key has to press that button rather than fall back on
             // OK, or S would be saved.
             form_->cancelButton()->setFocus();
             QTest::keyClick(form_->cancelButton(), Qt::Key_Return);
         },
         ResponseCancelled, "O"},
        {"Escape in the entry",
         [this] {
             type(scales::SCALE, QStringLiteral("G"));
             QTest::keyClick(form_->entry(scales::SCALE), Qt::Key_Escape);
         },
         ResponseCancelled, "O"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        startBrowse(FileId::Scales);
        callForm(makeUpdatescales(), RequestChange);
        ASSERT_TRUE(form_);
        way.keys();
        settle();
        EXPECT_TRUE(returned_.returned);
        EXPECT_EQ(returned_.result.response, way.response);
        EXPECT_EQ(station.values(FileId::Scales, scales::SCALE), Strings{way.stored});
        runtime::testing::closeEverything();
    }
}

}  // namespace
}  // namespace velmora::forms
