/*
 * Lays out a banded report record by record and paints its pages. The constructor compiles the
 * layout's bands; open(), paginate() or drawPage() picks a mode and resets the run; then
 * printDetail() is called for one record at a time, endReport() closes the last groups and page,
 * and close() ends the run. Bands go through printBand(), which opens and finishes pages as the
 * cursor moves, whether or not they are painted. Page position and totals live in state_, so one
 * page can be drawn alone from a saved state.
 */
#include "reports/report.h"

#include <QPainter>
#include <QPicture>

#include <map>

#include "data/codepage.h"
#include "data/nocase.h"
#include "data/record.h"
#include "reports/page_printing.h"
#include "reports/report_painting.h"
#include "reports/report_photos.h"
#include "reports/report_text.h"

namespace velmora::reports {

// Points into the layout given to the constructor, as the compiled band does, so that layout must
// stay where it is while the report is in use.
struct Report::CompiledItem {
    const Item* item = nullptr;
    int slot = -1;        // fields and totals: the variable's place in a snapshot
    int totalIndex = -1;  // totals: the sum's place in its group's totals
    QFont font;
    ValuePicture picture{""};
};

struct Report::CompiledBand {
    const Band* band = nullptr;
    std::vector<CompiledItem> items;
    int totals = 0;
    // Whether a text that is not transparent can cover anything: on a band without boxes it
    // lies on the white sheet, and painting white under it would only make the page image
    // larger (a third of its size) and slower to write.
    bool hasBoxes = false;
};

namespace {

bool isTextItem(ItemKind kind) {
    return kind != ItemKind::Box && kind != ItemKind::Rule && kind != ItemKind::Photo;
}

// A number never equals a text. Where case counts, trailing blanks do not: "Main  " and "Main"
// stay in one group.
bool sameValue(const ReportValue& a, const ReportValue& b, bool ignoreCase) {
    if (a.isNumber || b.isNumber) {
        return a.isNumber == b.isNumber && a.number == b.number;
    }
    if (ignoreCase) {
        return data::equalNoCase(a.text, b.text);
    }
    return data::trimRight(a.text) == data::trimRight(b.text);
}

}  // namespace

Report::Report(const ReportLayout& layout, const ValueSource& values, RunDate runDate)
    : layout_(layout), values_(values), runDate_(runDate) {
    std::map<std::string, int, std::less<>> slotOf;
    // One slot per variable name, shared by the items that use it. laysOut marks the slots that
    // pagination must read, and the mark stays when a plain field uses the same name later.
    const auto slotFor = [&](const std::string& name, bool laysOut) {
        const auto [at, added] = slotOf.emplace(name, static_cast<int>(slots_.size()));
        if (added) {
            slots_.push_back(values_.variableIndex(name));
            layoutSlot_.push_back(false);
        }
        if (laysOut) {
            layoutSlot_[static_cast<size_t>(at->second)] = true;
        }
        return at->second;
    };
    const auto compileBand = [&](const Band& band) {
        auto compiled = std::make_unique<CompiledBand>();
        compiled->band = &band;
        for (const Item& item : band.items) {
            CompiledItem c;
            c.item = &item;
            if (item.kind == ItemKind::Field || item.kind == ItemKind::Total ||
                item.kind == ItemKind::Photo) {
                c.slot = slotFor(item.text, item.kind == ItemKind::Total);
            }
            if (item.kind == ItemKind::Total) {
                c.totalIndex = compiled->totals++;
            }
            if (isTextItem(item.kind)) {
                c.font = reportFont(item.font);
                c.picture = ValuePicture(item.picture);
            }
            compiled->hasBoxes = compiled->hasBoxes || item.kind == ItemKind::Box;
            compiled->items.push_back(std::move(c));
        }
        // Held through pointers, so the address returned here stays good while bands_ grows.
        bands_.push_back(std::move(compiled));
        return bands_.back().get();
    };
    pageHeader_ = compileBand(layout.pageHeader);
    pageFooter_ = compileBand(layout.pageFooter);
    detail_ = compileBand(layout.detail);
    size_t totals = 0;
    for (const Group& group : layout.groups) {
        groupHeaders_.push_back(compileBand(group.header));
        groupFooters_.push_back(compileBand(group.footer));
        breakSlots_.push_back(slotFor(group.breakOn, true));
        // Two groups whose footers have 2 totals and 1 start at 0 and 2 in state_.totals, which
        // then holds 3 sums.
        firstTotal_.push_back(totals);
        totals += static_cast<size_t>(groupFooters_.back()->totals);
    }
    state_.totals.resize(totals);
}

Report::~Report() {
    endPainting();
}

void Report::endPainting() {
    // An own painter must end before its picture is moved or destroyed; a borrowed one gets back
    // the settings saved in startPage().
    if (ownPainter_) {
        ownPainter_->end();
        ownPainter_.reset();
    } else if (painter_) {
        painter_->restore();
    }
    painter_ = nullptr;
}

void Report::begin(Mode mode) {
    mode_ = mode;
    started_ = {};
    finishing_ = {};
    state_.place = {};
    std::fill(state_.totals.begin(), state_.totals.end(), data::Decimal());
    previous_.clear();
    ended_ = false;
    pageDone_ = false;
    onto_ = nullptr;
    drawn_.reset();
}

void Report::open(DrawnPages* pages) {
    begin(Mode::Straight);
    pages_ = pages;
}

void Report::paginate(PageStarted started) {
    begin(Mode::Paginate);
    started_ = std::move(started);
}

void Report::drawPage(int page, const State& from, PageFinishing finishing, QPainter* onto) {
    begin(Mode::DrawOne);
    target_ = page;
    onto_ = onto;
    finishing_ = std::move(finishing);
    state_ = from;
    // The last record's values are read again from the source, which must stand on the record
    // printed just before `from`, or the next printDetail() judges group breaks against the wrong
    // one. The mode is already set, as snapshot() depends on it.
    if (state_.place.detailPrinted) {
        previous_ = snapshot();
    }
}

std::optional<QPicture> Report::takeDrawnPage() {
    std::optional<QPicture> picture = std::move(drawn_);
    drawn_.reset();
    pageDone_ = false;
    return picture;
}

bool Report::drawsPage(int page) const {
    return mode_ == Mode::Straight || (mode_ == Mode::DrawOne && page == target_);
}

Report::Snapshot Report::snapshot() const {
    // Laying out reads only what decides the groups; a page drawn reads everything.
    const bool layoutOnly = mode_ == Mode::Paginate;
    Snapshot values(slots_.size());
    // A slot that is not read keeps its default value; so does a variable whose index is below 0.
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        if (slots_[slot] >= 0 && (!layoutOnly || layoutSlot_[slot])) {
            values[slot] = values_.value(slots_[slot]);
        }
    }
    return values;
}

void Report::printDetail() {
    if (mode_ == Mode::Closed || ended_ || pageDrawn()) {
        return;
    }
    if (started_) {
        // The state before this record: if the record opens page 3, page 3 is reported with it,
        // and drawPage() from there followed by this same record reaches the top of that page
        // again.
        before_ = state_;
    }
    Snapshot now = snapshot();
    if (!state_.place.detailPrinted) {
        printGroupHeaders(0, now);
    } else {
        // Groups run from the outermost inwards, and the first that changed breaks those inside it
        // too: of three groups, a change in the second prints footers 3 and 2, then headers 2 and
        // 3.
        for (size_t group = 0; group < breakSlots_.size(); ++group) {
            const auto slot = static_cast<size_t>(breakSlots_[group]);
            if (!sameValue(previous_[slot], now[slot], layout_.groups[group].ignoreCase)) {
                printGroupFooters(group);
                printGroupHeaders(group, now);
                break;
            }
        }
    }
    // Added after the break, so that the record that starts a group counts in it and not in the
    // one just closed. Each group keeps its own sums, and a value that is not a number adds
    // nothing.
    for (size_t group = 0; group < groupFooters_.size(); ++group) {
        for (const CompiledItem& item : groupFooters_[group]->items) {
            if (item.totalIndex < 0) {
                continue;
            }
            const ReportValue& value = now[static_cast<size_t>(item.slot)];
            if (value.isNumber) {
                data::Decimal& sum =
                    state_.totals[firstTotal_[group] + static_cast<size_t>(item.totalIndex)];
                sum = sum.plus(value.number);
            }
        }
    }
    // A detail with nothing on it (the summary's, which only feeds the totals) takes no room:
    // otherwise every record read would push the group footers down by its height.
    if (!detail_->items.empty()) {
        printBand(*detail_, now, -1);
    }
    // Replaced last, so that a page finished while this record is being printed still has the
    // previous record in its footer.
    previous_ = std::move(now);
    state_.place.detailPrinted = true;
}

void Report::printGroupHeaders(size_t fromGroup, const Snapshot& values) {
    for (size_t group = fromGroup; group < groupHeaders_.size(); ++group) {
        printBand(*groupHeaders_[group], values, -1);
    }
}

void Report::printGroupFooters(size_t fromGroup) {
    // Innermost first, with the values of the last record in the group that ended; the sums are
    // cleared once they are printed, ready for the next group.
    for (size_t group = groupFooters_.size(); group-- > fromGroup;) {
        printBand(*groupFooters_[group], previous_, static_cast<int>(group));
        const auto first = state_.totals.begin() + static_cast<std::ptrdiff_t>(firstTotal_[group]);
        std::fill(first, first + groupFooters_[group]->totals, data::Decimal());
    }
}

void Report::endReport() {
    if (mode_ == Mode::Closed || ended_ || pageDrawn()) {
        return;
    }
    if (started_) {
        before_ = state_;
    }
    if (state_.place.detailPrinted) {
        printGroupFooters(0);
    }
    // A report without records still gets one page, with its header and footer.
    if (!state_.place.pageOpen && state_.place.pagesBefore == 0) {
        startPage(snapshot());
    }
    if (state_.place.pageOpen) {
        finishPage();
    }
    ended_ = true;
}

void Report::printBand(const CompiledBand& band, const Snapshot& values, int group) {
    const PageRect& area = layout_.pageArea;
    const int height = band.band->height;
    Place& place = state_.place;
    // With an area from 100 to 1100 and the cursor at 1050, a band of 50 still fits and one of 60
    // goes to a new page. A band taller than the area is printed on a fresh page and runs over,
    // with no empty page left before it.
    if (!place.pageOpen) {
        startPage(values);
    } else if (place.bandOnPage && place.cursor + height > area.y + area.height) {
        finishPage();
        startPage(values);
    }
    if (painter_) {
        paintBand(band, area.x + band.band->x, place.cursor, values, group);
    }
    // Moves whether or not the page is painted, so pagination and drawing break pages at the same
    // bands.
    place.cursor += height;
    place.bandOnPage = true;
}

void Report::startPage(const Snapshot& values) {
    Place& place = state_.place;
    // Counts the page being opened, so until the next one starts this is the current page's
    // number, as page number items print it.
    ++place.pagesBefore;
    place.pageOpen = true;
    place.cursor = layout_.pageArea.y;
    place.bandOnPage = false;
    if (started_) {
        started_(place.pagesBefore, before_);
    }
    if (!drawsPage(place.pagesBefore)) {
        return;
    }
    if (onto_) {
        painter_ = onto_;
        painter_->save();
    } else {
        picture_ = std::make_unique<QPicture>();
        // Set before drawing, so that the picture keeps it: the page is the whole sheet.
        picture_->setBoundingRect(QRect(0, 0, layout_.sheetWidth, layout_.sheetHeight));
        ownPainter_ = std::make_unique<QPainter>(picture_.get());
        painter_ = ownPainter_.get();
    }
    paintBand(*pageHeader_, layout_.pageHeader.x, layout_.pageHeader.y, values, -1);
}

void Report::finishPage() {
    state_.place.pageOpen = false;
    if (!painter_) {
        return;
    }
    // previous_ is empty until a record has been printed; the current values stand in then.
    paintBand(*pageFooter_, layout_.pageFooter.x, layout_.pageFooter.y,
              previous_.empty() ? snapshot() : previous_, -1);
    if (finishing_) {
        finishing_(*painter_);
    }
    // Painting must end before the picture is moved out below. A page drawn onto the caller's
    // painter has no picture, but still counts as done.
    endPainting();
    if (mode_ == Mode::DrawOne) {
        pageDone_ = true;
    }
    if (!picture_) {
        return;
    }
    if (mode_ == Mode::Straight) {
        pages_->add(std::move(*picture_));
    } else {
        drawn_ = std::move(*picture_);
    }
    picture_.reset();
}

std::string Report::itemText(const CompiledItem& c, const Snapshot& values, int group) const {
    const Item& item = *c.item;
    switch (item.kind) {
        case ItemKind::Text:
            return item.text;
        case ItemKind::Field:
            return formatValue(values[static_cast<size_t>(c.slot)], c.picture);
        case ItemKind::Total:
            // Sums belong to group footers; a total item in another band, painted with group -1,
            // shows zero.
            return formatValue(
                ReportValue::ofNumber(group >= 0
                                          ? state_.totals[firstTotal_[static_cast<size_t>(group)] +
                                                          static_cast<size_t>(c.totalIndex)]
                                          : data::Decimal()),
                c.picture);
        case ItemKind::PageNumber:
            return pageNumberText(state_.place.pagesBefore);
        case ItemKind::RunDate:
            return formatDate(runDate_, item.picture);
        case ItemKind::Box:
        case ItemKind::Rule:
        case ItemKind::Photo:
            break;
    }
    return {};
}

void Report::paintBand(const CompiledBand& band, int x, int y, const Snapshot& values, int group) {
    for (const CompiledItem& c : band.items) {
        const Item& item = *c.item;
        if (item.kind == ItemKind::Photo) {
            paintPhoto(item, x, y, values[static_cast<size_t>(c.slot)]);
        } else if (isTextItem(item.kind)) {
            const QString text =
                QString::fromStdString(data::cp1252ToUtf8(itemText(c, values, group)));
            paintText(*painter_, item, c.font, x, y, text, band.hasBoxes && !item.transparent,
                      c.picture.number ? c.picture.number->width() : 0);
        } else {
            paintShape(*painter_, item, x, y);
        }
    }
}

bool Report::close(QPrinter* printer) {
    if (mode_ == Mode::Closed) {
        return true;
    }
    // A page left unfinished is dropped; its painter ends first because it paints into the
    // picture.
    endPainting();
    picture_.reset();
    bool printed = true;
    if (mode_ == Mode::Straight) {
        // A failed print is the one case that returns false, and the pages are cleared then too.
        if (printOnClose_ && printer && !pages_->empty()) {
            printed = printPages(*pages_, *printer);
        }
        pages_->clear();
        pages_ = nullptr;
    }
    mode_ = Mode::Closed;
    started_ = {};
    finishing_ = {};
    return printed;
}

void Report::paintPhoto(const Item& item, int x, int y, const ReportValue& value) {
    const QRect box(x + item.x, y + item.y, item.width, item.height);
    // A text value or an id of 0 or less goes straight to the frame below, as does a photo that
    // drawPhoto() reports as not drawn.
    const int64_t id = value.isNumber ? value.number.units() : 0;
    if (id > 0 && drawPhoto(*painter_, box, id)) {
        return;
    }
    // No photo: a thin frame saying so, where the photo would stand.
    painter_->setPen(QPen(Qt::gray, kThinLine));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(box);
    static const QFont font = reportFont(ItemFont{"Arial", 9, false, true});
    painter_->setFont(font);
    painter_->setPen(Qt::gray);
    painter_->drawText(box, Qt::AlignCenter, QStringLiteral("No photo"));
}
}  // namespace velmora::reports
