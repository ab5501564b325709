#pragma once
// AutoNumberRoster: numbers a new model with one more than the highest number in the file
// and writes it at once, so that no other station can take that number while the user fills
// the model in.  Another station that adds a model between the read of the highest number
// and the add makes the add fail on the unique key; the next attempt reads the new highest
// number.  After three failed attempts in a row the user chooses to retry (three more) or to
// give up.
//
//     AutoNumberRoster numbering(roster.file, {roster::RECORDNUMBER, roster::AUTONUMBER});
//     if (numbering.run(savedCopy)) ... the new model is the file's current record

#include <cstdint>
#include <functional>

#include "data/decimal.h"
#include "data/record.h"
#include "data/store.h"

namespace velmora::forms {

// Which field a new record's number goes into, and the unique key on that field alone.
struct AutoNumbering {
    int field;
    int key;
};

class AutoNumberRoster {
  public:
    AutoNumberRoster(data::DataFile& file, const AutoNumbering& numbering)
        : file_(file), numbering_(numbering) {}

    // Starts the new record from `start` (the values the caller primed), numbers and adds it.
    // On success `start` holds the record as added and the file's current record is the new
    // one.  False when the number could not be read or the user gave up (both reported).
    bool run(data::Record& start);

    // Adds tried by the last run, and the number it tried last.
    int attempts() const { return attempts_; }
    const data::Decimal& number() const { return number_; }

    // Runs between the read of the highest number and the add: the moment at which another
    // station's add collides with this one (tests make one happen there).
    void setBeforeAdd(std::function<void()> beforeAdd) { beforeAdd_ = std::move(beforeAdd); }

  private:
    enum class Attempt { Added, Failed, NoFreeNumber, Unreadable };
    Attempt attempt(data::Record& start);

    data::DataFile& file_;
    AutoNumbering numbering_;
    std::function<void()> beforeAdd_;
    int attempts_ = 0;
    data::Decimal number_;
};

}  // namespace velmora::forms
