// photo: a model's photos added, listed, removed or written out.

#include <charconv>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <QString>

#include "commands.h"
#include "data/store_photos.h"
#include "exchange/photo_files.h"
#include "names.h"
#include "store_session.h"
#include "ui/photo_intake.h"

namespace velmora::tool {
namespace {

// How long a change waits for another station's lock on the roster.
constexpr int WriteTimeoutSeconds = 30;

enum class Action { Add, List, Remove, Extract };

// Matches the exact lower-case word. On false, `*action` keeps the value it had.
bool actionNamed(const std::string& word, Action* action) {
    const struct {
        const char* word;
        Action action;
    } actions[] = {{"add", Action::Add},
                   {"list", Action::List},
                   {"remove", Action::Remove},
                   {"extract", Action::Extract}};
    for (const auto& a : actions) {
        if (word == a.word) {
            *action = a.action;
            return true;
        }
    }
    return false;
}

// True when the whole text is one decimal integer that fits. from_chars takes a leading minus but
// no plus sign or space, and reports overflow through `ec`. For "12a" it stops at the "a", so the
// result is false although `*value` is already 12: callers must test the result before using the
// number.
bool wholeNumber(const std::string& text, int64_t* value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::string photos(size_t n) {
    return std::to_string(n) + (n == 1 ? " photo" : " photos");
}

// What the request names besides the model, checked before the directory is touched.
struct Request {
    Action action = Action::List;
    int64_t number = 0;
    std::vector<data::NewPhoto> added;
    std::vector<std::string> addedNames, notes;
    std::set<int64_t> places;  // remove; empty: all
    std::string folder = ".";  // extract
};

// Returns ExitOk or the status of a refusal. runPhoto tests the result as a condition, so ExitOk
// has to be zero and a refusal nonzero.
int parseRequest(const Invocation& inv, Request* r) {
    if (!actionNamed(inv.action, &r->action))
        return refuse("photo: unknown action \"" + inv.action +
                      "\" (add, list, remove or extract)");
    const data::FileDef* def = dataFileNamed(inv.file);
    if (!def)
        return refuse(unknownFile(inv.file));
    if (def->id != data::FileId::Roster)
        return refuse("photo: photos belong to models: the file is ROSTER, not " +
                      std::string(def->label));
    // The model number is the first word, and the list must hold at least that one when this runs:
    // both front() and begin() + 1 rely on it.
    const std::string& number = inv.assignments.front();
    if (!wholeNumber(number, &r->number) || r->number < 1 || r->number > 99999)
        return refuse("photo: the model number is a whole number from 1 to 99999, not \"" + number +
                      "\"");
    const std::vector<std::string> rest(inv.assignments.begin() + 1, inv.assignments.end());
    switch (r->action) {
        case Action::List:
            if (!rest.empty())
                return refuse("photo list: unexpected \"" + rest.front() + "\"");
            return ExitOk;
        case Action::Extract:
            // One folder is allowed, so the second word is the first unexpected one. Without a
            // folder, the default "." of the request stays.
            if (rest.size() > 1)
                return refuse("photo extract: unexpected \"" + rest[1] + "\"");
            if (!rest.empty())
                r->folder = rest.front();
            // Writing int{ExitOk} gives both arms of the conditional the same type.
            return isDirectory(r->folder)
                       ? int{ExitOk}
                       : refuse("photo extract: \"" + r->folder + "\" is not a directory");
        case Action::Remove:
            // An empty `places` means every photo further on, so a remove with no place has to be
            // stopped here, or it would delete all of the model's photos.
            if (rest.empty())
                return refuse("photo remove: PLACE... or all needed");
            // Leaves `places` empty, which changeModel reads as every photo. The word counts only
            // when it stands alone: "1 all" goes on to the loop and is refused there as not being
            // a number.
            if (rest.size() == 1 && rest.front() == "all")
                return ExitOk;
            for (const std::string& word : rest) {
                int64_t place = 0;
                if (!wholeNumber(word, &place) || place < 1)
                    return refuse("photo remove: a place is a whole number from 1, not \"" + word +
                                  "\"");
                // A place named twice is kept once, so "2 2" removes a single photo. Whether the
                // model has such a place is checked in changeModel, once its photos are known.
                r->places.insert(place);
            }
            return ExitOk;
        case Action::Add:
            break;
    }
    if (rest.empty())
        return refuse("photo add: FILE... needed");
    // The loop goes on after a refused file, so that one run reports every unusable file. A single
    // refusal is still enough for nothing to be added.
    bool refused = false;
    for (const std::string& path : rest) {
        ui::PhotoIntake in = ui::takePhotoFile(QString::fromStdString(path));
        if (!in.taken()) {
            std::fprintf(stderr, "velmora-data: %s\n", in.refusal.toStdString().c_str());
            refused = true;
            continue;
        }
        // The note has to be read before the photo is moved into the request on the line after.
        if (!in.photo.note.empty())
            r->notes.push_back(path + ": " + in.photo.note);
        r->added.push_back(std::move(in.photo));
    }
    if (refused)
        return refuse("photo add: nothing was added");
    return ExitOk;
}

// Lists the photos of the record the roster is positioned on. A model without photos still gets
// the heading line.
int listModel(data::DataFile& roster) {
    std::vector<data::PhotoInfo> list;
    if (data::listPhotos(roster, roster.recordNumber(), &list) != data::NoError)
        return reportStoreError();
    std::printf("PLACE\tFORMAT\tWIDTH\tHEIGHT\tBYTES\tNOTE\n");
    for (const data::PhotoInfo& p : list) {
        std::printf("%d\t%s\t%d\t%d\t%lld\t%s\n", p.place, p.format.c_str(), p.width, p.height,
                    static_cast<long long>(p.bytes), p.note.c_str());
    }
    return ExitOk;
}

int extractModel(data::DataFile& roster, const Request& r) {
    std::vector<std::string> written;
    // Taken by value, so that the record handed on does not change should the roster's own buffer
    // be used while the files are written.
    const data::Record model = roster.record();
    if (exchange::writeModelPhotos(roster, model, roster.recordNumber(), r.folder, &written) !=
        data::NoError)
        return reportStoreError();
    std::printf("ROSTER: model %lld: %s written to %s\n", static_cast<long long>(r.number),
                photos(written.size()).c_str(), r.folder.c_str());
    for (const std::string& name : written) std::printf("  %s\n", name.c_str());
    return ExitOk;
}

// Adds or removes in one change.
int changeModel(data::Store& store, data::DataFile& roster, const Request& r) {
    std::vector<data::PhotoInfo> list;
    if (data::listPhotos(roster, roster.recordNumber(), &list) != data::NoError)
        return reportStoreError();
    // Both kinds of change travel in one object: for an add `removed` stays empty, and for a
    // remove `added` is empty because the request carries no photos.
    data::PhotoChanges change;
    change.added = r.added;
    if (r.action == Action::Remove) {
        // All places are checked before the transaction begins, so a refusal leaves nothing to
        // roll back. With three photos and the places 2 and 5, place 2 passes, 5 is refused, and
        // photo 2 stays as well.
        for (int64_t place : r.places) {
            if (place > static_cast<int64_t>(list.size()))
                return refuse("photo remove: model " + std::to_string(r.number) + " has " +
                              photos(list.size()) + ", none at place " + std::to_string(place));
        }
        // Places from the command line are turned into the ids that the change works with.
        for (const data::PhotoInfo& p : list) {
            if (r.places.empty() || r.places.count(p.place))
                change.removed.push_back(p.id);
        }
    }
    if (store.beginTransaction(WriteTimeoutSeconds, {&roster}) != data::NoError)
        return reportStoreError();
    // The commit is tried only when the write succeeded. A failure of either leads to the same
    // rollback.
    if (data::writePhotos(roster, change) != data::NoError || store.commit() != data::NoError) {
        // The error is reported before the rollback, so that the message tells of the failed
        // change and not of the call that undoes it.
        const int status = reportStoreError();
        store.rollback();
        return status;
    }
    // The removed ids were picked from `list`, so this unsigned sum cannot drop below zero: three
    // photos with two removed give 3 + 0 - 2 = 1.
    const size_t now = list.size() + change.added.size() - change.removed.size();
    std::printf(
        "ROSTER: model %lld: %s %s (%zu in all)\n", static_cast<long long>(r.number),
        photos(r.action == Action::Add ? change.added.size() : change.removed.size()).c_str(),
        r.action == Action::Add ? "added" : "removed", now);
    // Notes gathered while the files were read, printed only after the commit. Only an add gathers
    // them.
    for (const std::string& note : r.notes) std::printf("  %s\n", note.c_str());
    return ExitOk;
}

}  // namespace

int runPhoto(const Invocation& inv) {
    Request r;
    if (int status = parseRequest(inv, &r))
        return status;
    return withOpenFile(inv, data::fileDef(data::FileId::Roster), /*createMissing=*/false,
                        [&](data::Store& store, data::DataFile& roster) {
                            // The key lookup takes its value from the record buffer, so the buffer
                            // is cleared and given the model number before get() is called.
                            roster.record().clear();
                            roster.record().setDecimal(data::roster::RECORDNUMBER,
                                                       data::Decimal(r.number, 0));
                            // A missing model is the user's mistake and is refused by number. Any
                            // other failure is picked up from the store's error code just after,
                            // so no other store call may come between the two tests.
                            if (roster.get(data::roster::AUTONUMBER) == data::RecordNotFoundErr)
                                return refuse("ROSTER has no model " + std::to_string(r.number));
                            if (data::errorCode() != data::NoError)
                                return reportStoreError();
                            // From here the roster stands on the requested model. The three
                            // functions take the model from that position, so nothing may move the
                            // roster before they run.
                            switch (r.action) {
                                case Action::List:
                                    return listModel(roster);
                                case Action::Extract:
                                    return extractModel(roster, r);
                                // Covers both Add and Remove, which changeModel tells apart
                                // itself.
                                default:
                                    return changeModel(store, roster, r);
                            }
                        });
}

}  // namespace velmora::tool
