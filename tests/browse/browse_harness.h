#pragma once
// A browse engine over a real store (a temporary directory, or a schema of its own on the test
// server), with a list of a chosen height, a window that queues what the browse posts, the
// frame's toolbar as plain state and an update form that answers from a script.
//
//     BrowseHarness h(roadnameBrowseSpec(), /*rows=*/5);
//     h.addRoads({"ATSF", "BN", "CSX"});
//     h.start();                          // opened, first page built, posted events handled
//     h.send(BrowseEvent::scrolled(ScrollAction::PageDown));
//     EXPECT_EQ(h.column(1), (std::vector<std::string>{"ATSF", "BN", "CSX"}));

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/browse_list.h"
#include "browse/headless_ports.h"
#include "browse/menu_text.h"
#include "data/store.h"
#include "runtime/call_protocol.h"
#include "runtime/toolbar_controls.h"
#include "support/homes.h"
#include "support/scripted_message_boxes.h"

namespace velmora::test {

using FakeList = browse::HeadlessList;
using FakeWindow = browse::HeadlessWindow;
using FakeToolbar = browse::HeadlessToolbar;

// What the update form sees when it is called, and what it answers.
struct FormCall {
    int32_t request = 0;
    data::Record buffer;
    int64_t currentRecord = 0;
};

class ScriptedForm : public browse::UpdateFormPort {
  public:
    // One step per call: it may change the file (as the form would) and gives the answer.
    using Step = std::function<runtime::CallResult(data::DataFile& file, int32_t request)>;

    browse::BrowseList* browse = nullptr;
    data::DataFile* file = nullptr;
    std::deque<Step> steps;
    std::vector<FormCall> calls;
    // Leave the answer for answerNow(), as a form the user is still working in.
    bool holdAnswer = false;
    std::optional<runtime::CallResult> held;

    void callUpdateForm(int32_t request) override {
        calls.push_back({request, file->record(), file->recordNumber()});
        runtime::CallResult result{runtime::ResponseCancelled, 0};
        if (!steps.empty()) {
            Step step = std::move(steps.front());
            steps.pop_front();
            result = step(*file, request);
        }
        if (holdAnswer) {
            held = result;
            return;
        }
        browse->formReturned(result);
    }
    void answerNow() {
        auto result = *held;
        held.reset();
        holdAnswer = false;
        browse->formReturned(result);
    }
};

class BrowseHarness {
  public:
    // `counted`: see StoreOnHome.
    explicit BrowseHarness(browse::BrowseSpec browseSpec, int rows = 5, Home on = Home::Folder,
                           bool counted = false)
        : home(on, counted), spec(std::move(browseSpec)), file(spec.file, store) {
        list.rows = rows;
        list.selected = 0;
        if (file.open() == data::FileNotFoundErr) {
            EXPECT_EQ(file.create(), 0);
            EXPECT_EQ(file.open(), 0);
        }
        form.file = &file;
    }

    StoreOnHome home;
    data::Store& store{home.store()};
    ScriptedMessageBoxes boxes;
    browse::BrowseSpec spec;
    data::DataFile file;
    FakeList list;
    FakeWindow window;
    FakeToolbar toolbar;
    ScriptedForm form;
    std::unique_ptr<browse::BrowseList> browse;

    // Adds one record per value through `fill`.
    void add(const std::vector<std::string>& values,
             const std::function<void(data::Record&, const std::string&)>& fill) {
        size_t next = 0;
        ASSERT_EQ(file.addBulk([&](data::Record& record) {
            if (next == values.size()) {
                return false;
            }
            record.clear();
            fill(record, values[next++]);
            return true;
        }),
                  0);
        file.getByNumber(0);
        file.record().clear();
    }
    // Railroads named "<marks> Railway".
    void addRoads(const std::vector<std::string>& marks) {
        add(marks, [](data::Record& r, const std::string& m) {
            r.setString(data::roadname::RPTMARK, m);
            r.setString(data::roadname::ROADNAMES, m + " Railway");
        });
    }
    // Marks "R001" ... in order.
    static std::vector<std::string> numberedMarks(int count, const std::string& prefix = "R") {
        std::vector<std::string> marks;
        for (int i = 1; i <= count; ++i) {
            std::string digits = std::to_string(i);
            marks.push_back(prefix + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') +
                            digits);
        }
        return marks;
    }

    // Opens the browse with `request` as CallRequest and handles the window-opened event.
    // `names`: what the filters may name (the procedure's names).
    void start(int32_t request = 0, browse::BrowseHooks* hooks = nullptr,
               const data::NameScope* names = nullptr) {
        browse = std::make_unique<browse::BrowseList>(
            spec, file, browse::BrowsePorts{&list, &window, &toolbar, &form}, request, hooks);
        browse->view().setNames(names);
        form.browse = browse.get();
        browse->open();
        send(browse::BrowseEvent::window(browse::EventKind::WindowOpened));
    }

    // Handles an event and then everything the browse posts meanwhile.
    void send(const browse::BrowseEvent& event) {
        browse->handle(event);
        drain();
    }
    void drain() { window.run(*browse); }
    void press(browse::BrowseControl button) { send(browse::BrowseEvent::pressed(button)); }
    void scroll(browse::ScrollAction action) { send(browse::BrowseEvent::scrolled(action)); }
    void key(browse::ListKey k, char c = 0) { send(browse::BrowseEvent::listKey(k, c)); }
    // The user clicks a row.
    void click(int row) {
        list.selected = row;
        send(browse::BrowseEvent::newSelection());
    }

    // One row field of every row of the page, trimmed.
    std::vector<std::string> column(int rowField) const {
        std::vector<std::string> out;
        for (int row = 1; row <= browse->RowCount(); ++row) {
            out.push_back(browse->rowFieldText(row, rowField));
        }
        return out;
    }
    // The highlighted row's field.
    std::string highlighted(int rowField) const {
        const int row = browse->state().CurrentRow;
        return row == 0 ? std::string() : browse->rowFieldText(row, rowField);
    }
    std::string buffer(int field) const { return file.record().trimmed(field); }
    int currentRow() const { return browse->state().CurrentRow; }
    int64_t reads() const { return browse->view().reads(); }
    void resetReads() { browse->view().resetReads(); }
};

}  // namespace velmora::test
