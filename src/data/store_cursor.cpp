/*
 * Reads the records of a data file one at a time, in key or row order, by stepping prepared SQLite
 * statements from a remembered place. place() clears the range and the word filter, so restrict()
 * and keepWords() come after it. step() hands out the record a kept run stands on, goes on with
 * the open statement, or picks a ReadPart and seeks; when a run is exhausted it moves on to what
 * follows in the key. LiveReads can reset an open run between reads, since the next step seeks
 * again from the place.
 */
#include "data/store_cursor.h"

#include <algorithm>

namespace velmora::data {

void LiveReads::enlist(DataFile::Cursor* cursor) {
    cursors_.push_back(cursor);
}

void LiveReads::withdraw(DataFile::Cursor* cursor) {
    auto it = std::find(cursors_.begin(), cursors_.end(), cursor);
    if (it != cursors_.end())
        cursors_.erase(it);
}

// The list is emptied first and forgetRun() is used instead of endRun(), which would search the
// list again through withdraw().
void LiveReads::endAll() {
    std::vector<DataFile::Cursor*> ending;
    ending.swap(cursors_);
    for (DataFile::Cursor* cursor : ending) cursor->forgetRun();
}

// ---------------------------------------------------------------------------------------------

DataFile::Cursor::~Cursor() {
    endRun();
    finalize();
}

void DataFile::Cursor::place(Order newOrder, int newKey, Anchor newAnchor, KeyTuple newTuple,
                             int64_t newRowid) {
    // Compared before the members are overwritten below. Only Anchor::After shows that the run
    // stands on the place's record, so a second place() in a row ends the run even for the same
    // record.
    const bool onRunRecord =
        run_ && anchor == Anchor::After && newAnchor == Anchor::AtPosition && newOrder == order &&
        newRowid == rowid &&
        (newOrder == Order::Key ? newKey == key && newTuple == tuple : newTuple.empty());
    if (onRunRecord) {
        replay_ = true;
    } else {
        endRun();
    }
    order = newOrder;
    key = newOrder == Order::Key ? newKey : -1;
    anchor = newAnchor;
    tuple = std::move(newTuple);
    rowid = newRowid;
    rangeKey = -1;
    range = {};
    words = nullptr;
    fields = nullptr;
}

void DataFile::Cursor::keepWords(const WordFilter* filter) {
    words = filter;
    if (run_ && runWords_ != filter)
        endRun();
}

void DataFile::Cursor::restrict(int newRangeKey, ReadRange newRange) {
    if (!replay_)
        endRun();
    rangeKey = newRange.active() ? newRangeKey : -1;
    range = std::move(newRange);
}

// Hands out the live member, so a side or implied set by step() counts in the statement() and
// startRun() calls that follow. The test of key keeps -1 from matching an unset rangeKey.
const ReadRange& DataFile::Cursor::activeRange() const {
    static const ReadRange none;
    return order == Order::Key && key >= 0 && key == rangeKey ? range : none;
}

void DataFile::Cursor::forgetRun() {
    if (run_)
        sqlite3_reset(run_);
    run_ = nullptr;
    replay_ = false;
    enlisted_ = nullptr;
}

// Withdraws before forgetRun(), which clears enlisted_; a cursor destroyed while still listed
// would leave a dangling pointer in LiveReads.
void DataFile::Cursor::endRun() {
    if (enlisted_)
        enlisted_->withdraw(this);
    forgetRun();
}

void DataFile::Cursor::finalize() {
    // run_ borrows its statement from statements_, so it is let go before the statements are
    // finalized.
    endRun();
    for (auto& [shape, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
}

sqlite3_stmt* DataFile::Cursor::statement(sqlite3* db, const FileDef& def, ReadPart part,
                                          bool forward, int held) {
    const ReadRange& r = activeRange();
    // Packs what shapes the SQL into one number: key 0, part 2, held 1, forward gives ((1 * 8 + 2)
    // * 16 + 1) * 2 + 1 = 323 here. Each part must stay below its factor, or two statements would
    // share a number. The key ends up multiplied by 4,718,592, so an int has room up to key 453.
    // Connection and file are not in it, so a cursor serves one of each until finalize().
    int shape = (((key + 1) * 8 + static_cast<int>(part)) * 16 + held) * 2 + (forward ? 1 : 0);
    // The range's field changes the statement as much as its kind does.
    shape = ((shape * 3 + static_cast<int>(r.kind)) * 3 + static_cast<int>(r.side)) * 2 +
            (r.implied ? 1 : 0);
    shape = shape * 256 + (r.active() ? r.field + 1 : 0);
    shape = shape * 4 + (words ? static_cast<int>(words->plan()) : 0);
    auto it = statements_.find(shape);
    if (it != statements_.end())
        return it->second;
    const std::string schema = schemaName(def);
    std::string sql = readSql(def, schema, key, part, forward, held, r,
                              words ? words->condition(def, schema) : std::string(),
                              words ? words->readLimit() : 0);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK) {
        return nullptr;
    }
    statements_.emplace(shape, stmt);
    return stmt;
}

int DataFile::Cursor::startRun(const ReadConnection& connection, const FileDef& def, ReadPart part,
                               bool forward, int held) {
    sqlite3_stmt* stmt = statement(connection.db, def, part, forward, held);
    if (!stmt)
        return sqlite3_extended_errcode(connection.db);
    // The order of binding has to match the parameters of readSql(): the value of an Equal range,
    // the key tuple, then the rowid.
    int n = 1;
    const ReadRange& r = activeRange();
    if (r.kind == ReadRange::Kind::Equal) {
        // SQLITE_TRANSIENT makes a copy, because place() can clear the range while a kept run
        // still uses the value.
        sqlite3_bind_text(stmt, n++, r.value.data(), static_cast<int>(r.value.size()),
                          SQLITE_TRANSIENT);
    }
    if (key >= 0) {
        switch (part) {
            case ReadPart::All:
                break;
            case ReadPart::FromValue:
                if (const int at = rangeComponent(def.keys[key], r); at >= 0)
                    n = bindRangedTuple(stmt, n, tuple, at, r.side);
                else
                    n = bindTuple(stmt, n, tuple);
                break;
            case ReadPart::AfterRow:
            case ReadPart::FromRow:
                n = bindTuple(stmt, n, tuple);
                sqlite3_bind_int64(stmt, n, rowid);
                break;
            case ReadPart::Past:
                bindTuple(stmt, n, tuple, static_cast<size_t>(held) + 1);
                break;
            case ReadPart::Beyond:
                bindBeyondTuple(stmt, n, def, key, r, tuple, forward);
                break;
        }
    } else if (part != ReadPart::All) {
        sqlite3_bind_int64(stmt, n, rowid);
    }
    if (words)
        words->bind(stmt);
    run_ = stmt;
    runRange_ = r;
    runWords_ = words;
    runLimit_ = words ? words->readLimit() : 0;
    runRows_ = 0;
    runPart_ = part;
    runHeld_ = held;
    runForward_ = forward;
    if (connection.keepOpen) {
        enlisted_ = connection.live;
        enlisted_->enlist(this);
    }
    return SQLITE_OK;
}

int DataFile::Cursor::step(const ReadConnection& connection, const FileDef& def, bool forward,
                           RowRead* row) {
    if (replay_) {
        replay_ = false;
        const ReadRange& r = activeRange();
        // The range's side and implied are left out of the comparison because step() works them
        // out anew for each seek.
        if (run_ && runForward_ == forward && words == runWords_ && r.kind == runRange_.kind &&
            r.field == runRange_.field && r.value == runRange_.value) {
            // The kept run stands on the record of the place: that record is the read.
            anchor = Anchor::After;
            *row = runRow_;
            return SQLITE_ROW;
        }
        endRun();
    }
    if (run_ && runForward_ != forward)
        endRun();
    if (!run_) {
        ReadPart part = ReadPart::All;
        range.side = ReadRange::Side::Same;
        range.implied = false;
        bool fromBlankValue = false;
        if (activeRange().kind == ReadRange::Kind::NotBlank && anchor != Anchor::Start && forward &&
            key >= 0 && def.keys[key].components.front() == range.field && !tuple.empty()) {
            // Forward from a value that is not blank, the value is the bound that counts; from a
            // blank one, the range is.
            const bool blank = tuple.front().isText && tuple.front().text.empty();
            range.implied = !blank;
            fromBlankValue = blank && anchor == Anchor::AtValue;
        }
        switch (anchor) {
            case Anchor::Start:
                part = ReadPart::All;
                break;
            case Anchor::AtValue:
                part = ReadPart::FromValue;
                if (const int at = key >= 0 ? rangeComponent(def.keys[key], activeRange()) : -1;
                    at >= 0) {
                    // The range's value against the value read from: the same, or the whole
                    // range lies beyond (or before) the components in front of the field.
                    const int side = compareNocase(range.value, tuple[at].text);
                    range.side = side == 0               ? ReadRange::Side::Same
                                 : (side > 0) == forward ? ReadRange::Side::Before
                                                         : ReadRange::Side::Beyond;
                    // On the first component nothing of the range is left in this direction. On a
                    // later one the components in front can still change and meet the range again,
                    // so reading goes on.
                    if (at == 0 && range.side == ReadRange::Side::Beyond)
                        return SQLITE_DONE;
                }
                break;
            case Anchor::After:
                part = ReadPart::AfterRow;
                break;
            case Anchor::AtPosition:
                part = ReadPart::FromRow;
                break;
        }
        // The empty text sorts before every other, so the whole range follows it and no tuple
        // needs binding.
        if (fromBlankValue)
            part = ReadPart::All;
        if (int rc = startRun(connection, def, part, forward); rc != SQLITE_OK)
            return rc;
    }
    for (;;) {
        int rc = sqlite3_step(run_);
        if (rc == SQLITE_ROW) {
            *row = {sqlite3_column_int64(run_, 0), sqlite3_column_int64(run_, 1)};
            runRow_ = *row;
            // After makes the next seek leave this record out, so a run reset in between does not
            // hand it out twice.
            anchor = Anchor::After;
            rowid = row->rowid;
            if (key >= 0)
                readRowTuple(run_, def, key, tuple);
            ++runRows_;
            return rc;
        }
        ReadPart finished = runPart_;
        int held = runHeld_;
        // Reaching the limit does not prove that more follows: if the records end exactly there,
        // the restarted run finds no row, counts 0 and falls through to the steps below.
        const bool cutShort = rc == SQLITE_DONE && runLimit_ > 0 && runRows_ == runLimit_;
        endRun();
        if (cutShort) {
            // The run stopped at its limit, not at the end: on from the record read last.
            if (int started = startRun(connection, def, ReadPart::AfterRow, forward);
                started != SQLITE_OK) {
                return started;
            }
            continue;
        }
        if (rc != SQLITE_DONE || key < 0 || finished == ReadPart::Beyond)
            return rc;
        // An AfterRow or FromRow run stops where the rows with an equal key end, so more may
        // follow. A finished All or FromValue run has nothing after it and returns below.
        const bool afterRun = finished == ReadPart::AfterRow || finished == ReadPart::FromRow;
        if (afterRun && beyondSeekable(def, key, activeRange(), tuple, forward)) {
            // What follows the run, in one seek.
            if (int started = startRun(connection, def, ReadPart::Beyond, forward);
                started != SQLITE_OK) {
                return started;
            }
            continue;
        }
        // What follows a run of equal keys: one component fewer held equal at each step.
        if (afterRun)
            held = static_cast<int>(tuple.size());
        else if (finished != ReadPart::Past)
            return rc;
        // For a three-component key held goes from 3 to 2, 1 and 0: first the records equal in two
        // components and past the third, at last those past the first alone. Below 0 every level
        // has been tried.
        if (--held < 0)
            return rc;
        if (int started = startRun(connection, def, ReadPart::Past, forward, held);
            started != SQLITE_OK) {
            return started;
        }
    }
}

}  // namespace velmora::data
