#include "reports/report.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPicture>

#include <map>

#include "data/codepage.h"
#include "data/nocase.h"
#include "data/record.h"
#include "reports/page_image_folder.h"
#include "reports/page_printing.h"
#include "reports/report_painting.h"
#include "reports/report_text.h"

namespace velmora::reports {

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

// QPicture::save(name) reports a file that could be opened as saved, though a full disk
// took none of its bytes: the page would be previewed blank.
bool savePicture(QPicture& picture, const QString& name) {
    QBuffer bytes;
    if (!bytes.open(QIODevice::WriteOnly) || !picture.save(&bytes)) {
        return false;
    }
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return false;
    }
    const QByteArray& data = bytes.data();
    return file.write(data) == data.size() && file.flush();
}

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

Report::Report(const ReportLayout& layout, const ValueSource& values, RunDate runDate,
               PageImageFolder* folder)
    : layout_(layout),
      values_(values),
      runDate_(runDate),
      folder_(folder ? folder : &PageImageFolder::instance()) {
    std::map<std::string, int, std::less<>> slotOf;
    const auto slotFor = [&](const std::string& name) {
        const auto [at, added] = slotOf.emplace(name, static_cast<int>(slots_.size()));
        if (added) {
            slots_.push_back(values_.variableIndex(name));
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
                c.slot = slotFor(item.text);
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
        bands_.push_back(std::move(compiled));
        return bands_.back().get();
    };
    pageHeader_ = compileBand(layout.pageHeader);
    pageFooter_ = compileBand(layout.pageFooter);
    detail_ = compileBand(layout.detail);
    for (const Group& group : layout.groups) {
        groupHeaders_.push_back(compileBand(group.header));
        groupFooters_.push_back(compileBand(group.footer));
        breakSlots_.push_back(slotFor(group.breakOn));
        totals_.emplace_back(static_cast<size_t>(groupFooters_.back()->totals));
    }
}

Report::~Report() {
    if (painter_) {
        painter_->end();
    }
    if (pages_) {
        removeImages();
    }
}

bool Report::open(PageImageList* pages) {
    if (!pages || folder_->path().isEmpty()) {
        return false;
    }
    pages_ = pages;
    run_ = folder_->newRun();
    return true;
}

QString Report::pageFolder() const {
    return folder_->path();
}

Report::Snapshot Report::snapshot() const {
    Snapshot values;
    values.reserve(slots_.size());
    for (int index : slots_) {
        values.push_back(index >= 0 ? values_.value(index) : ReportValue());
    }
    return values;
}

void Report::printDetail() {
    if (!pages_ || ended_) {
        return;
    }
    Snapshot now = snapshot();
    if (!detailPrinted_) {
        printGroupHeaders(0, now);
    } else {
        for (size_t group = 0; group < breakSlots_.size(); ++group) {
            const auto slot = static_cast<size_t>(breakSlots_[group]);
            if (!sameValue(previous_[slot], now[slot], layout_.groups[group].ignoreCase)) {
                printGroupFooters(group);
                printGroupHeaders(group, now);
                break;
            }
        }
    }
    for (size_t group = 0; group < groupFooters_.size(); ++group) {
        for (const CompiledItem& item : groupFooters_[group]->items) {
            if (item.totalIndex < 0) {
                continue;
            }
            const ReportValue& value = now[static_cast<size_t>(item.slot)];
            if (value.isNumber) {
                data::Decimal& sum = totals_[group][static_cast<size_t>(item.totalIndex)];
                sum = sum.plus(value.number);
            }
        }
    }
    // A detail with nothing on it (the summary's, which only feeds the totals) takes no room:
    // otherwise every record read would push the group footers down by its height.
    if (!detail_->items.empty()) {
        printBand(*detail_, now, -1);
    }
    previous_ = std::move(now);
    detailPrinted_ = true;
}

void Report::printGroupHeaders(size_t fromGroup, const Snapshot& values) {
    for (size_t group = fromGroup; group < groupHeaders_.size(); ++group) {
        printBand(*groupHeaders_[group], values, -1);
    }
}

void Report::printGroupFooters(size_t fromGroup) {
    for (size_t group = groupFooters_.size(); group-- > fromGroup;) {
        printBand(*groupFooters_[group], previous_, static_cast<int>(group));
        for (data::Decimal& sum : totals_[group]) {
            sum = data::Decimal();
        }
    }
}

void Report::endReport() {
    if (!pages_ || ended_) {
        return;
    }
    if (detailPrinted_) {
        printGroupFooters(0);
    }
    if (!painter_ && pageCount_ == 0) {
        startPage(snapshot());
    }
    if (painter_) {
        finishPage();
    }
    ended_ = true;
}

void Report::printBand(const CompiledBand& band, const Snapshot& values, int group) {
    const PageRect& area = layout_.pageArea;
    const int height = band.band->height;
    if (!painter_) {
        startPage(values);
    } else if (bandOnPage_ && cursor_ + height > area.y + area.height) {
        finishPage();
        startPage(values);
    }
    paintBand(band, area.x + band.band->x, cursor_, values, group);
    cursor_ += height;
    bandOnPage_ = true;
}

void Report::startPage(const Snapshot& values) {
    ++pageCount_;
    picture_ = std::make_unique<QPicture>();
    // Set before drawing, so that the file keeps it: the page is the whole sheet.
    picture_->setBoundingRect(QRect(0, 0, layout_.sheetWidth, layout_.sheetHeight));
    painter_ = std::make_unique<QPainter>(picture_.get());
    cursor_ = layout_.pageArea.y;
    bandOnPage_ = false;
    pagePhotos_.clear();
    paintBand(*pageHeader_, layout_.pageHeader.x, layout_.pageHeader.y, values, -1);
}

void Report::finishPage() {
    paintBand(*pageFooter_, layout_.pageFooter.x, layout_.pageFooter.y,
              previous_.empty() ? snapshot() : previous_, -1);
    painter_->end();
    painter_.reset();
    // After one page is missing the report is lost; the others need not fill the disk.
    const QString name = writeFailed_ ? QString() : folder_->newPageName(run_, pageCount_);
    if (name.isEmpty() || !savePicture(*picture_, name) ||
        !writePagePhotos(name.toStdString(), pagePhotos_)) {
        writeFailed_ = true;
        if (!name.isEmpty()) {
            QFile::remove(name);
            removePagePhotos(name.toStdString());
        }
    } else {
        pages_->push_back(name.toStdString());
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
            return formatValue(
                ReportValue::ofNumber(
                    group >= 0
                        ? totals_[static_cast<size_t>(group)][static_cast<size_t>(c.totalIndex)]
                        : data::Decimal()),
                c.picture);
        case ItemKind::PageNumber:
            return pageNumberText(pageCount_);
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
    if (!pages_) {
        return true;
    }
    if (painter_) {
        painter_->end();
        painter_.reset();
        picture_.reset();
    }
    bool printed = true;
    if (printOnClose_ && printer && !pages_->empty()) {
        printed = printPageImages(*pages_, *printer);
    }
    removeImages();
    pages_ = nullptr;
    return printed;
}

void Report::paintPhoto(const Item& item, int x, int y, const ReportValue& value) {
    const QRect box(x + item.x, y + item.y, item.width, item.height);
    const int64_t id = value.isNumber ? value.number.units() : 0;
    if (id > 0) {
        pagePhotos_.push_back({box, id});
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

void Report::removeImages() {
    for (const std::string& name : *pages_) {
        QFile::remove(QString::fromStdString(name));
        removePagePhotos(name);
    }
    pages_->clear();
}

}  // namespace velmora::reports
