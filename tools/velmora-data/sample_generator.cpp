/*
 * Builds made-up roster records by drawing from the sample tables with a seeded generator. The
 * constructor turns table weights into running totals and sorts the railroads by region; fillModel
 * then draws maker, scale, category, railroad and prototype in turn and leaves numbers, price and
 * notes to helpers. The draws share one Random state, so adding, removing or moving a draw changes
 * what follows for the same seed.
 */
#include "sample_generator.h"

#include <algorithm>
#include <cstdio>

namespace velmora::tool::sample {
namespace {

namespace roster = data::roster;

// Weights 16, 7, 14 become 16, 23, 37, so the last entry is the total that pickWeighted draws
// below.
template <typename Items>
std::vector<int> cumulativeWeights(const Items& items) {
    std::vector<int> out;
    int total = 0;
    for (const auto& item : items) out.push_back(total += item.weight);
    return out;
}

Region other(Region r) {
    return r == Region::Europe ? Region::NorthAmerica : Region::Europe;
}

// A scale that is not in the table is priced like HO, at 100 percent.
int scalePricePercent(std::string_view scale) {
    for (const Scale& s : scales()) {
        if (s.name == scale)
            return s.pricePercent;
    }
    return 100;
}

}  // namespace

// The added step is odd, so the state passes through all 2^64 values before it repeats. The mixing
// below shapes only the result and is not stored back.
uint64_t Random::next() {
    // splitmix64: small, fast and good enough for sample data.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int64_t largestRecordNumber() {
    const data::FieldDef& f = data::fileDef(data::FileId::Roster).fields[roster::RECORDNUMBER];
    int64_t largest = 0;
    // Only digits before the decimal point count: five of them give 9, 99, 999, 9999, 99999.
    for (int i = 0; i < f.digits - f.places; ++i) largest = largest * 10 + 9;
    return largest;
}

int64_t recordNumberFor(int64_t index) {
    // Worked out on the first call and then kept. With a largest number of 99999, index 99998
    // gives 99999 and index 99999 gives 0.
    static const int64_t largest = largestRecordNumber();
    return index + 1 <= largest ? index + 1 : 0;
}

SampleGenerator::SampleGenerator(uint64_t seed)
    : random_(seed),
      manufacturerWeights_(cumulativeWeights(manufacturers())),
      categoryWeights_(cumulativeWeights(categories())),
      materialWeights_(cumulativeWeights(materials())) {
    // The pointers lead into a static table, so they stay valid. The region's enum value, 0 or 1,
    // is the list index.
    for (const Railroad& r : railroads()) byRegion_[static_cast<int>(r.region)].push_back(&r);
}

// Finds the first running total above the draw: with totals 16 and 23, a draw of 15 gives item 0
// and 16 gives item 1. Both arguments must come from the same table in the same order.
template <typename Items>
const auto& SampleGenerator::pickWeighted(const Items& items, const std::vector<int>& cumulative) {
    int drawn = static_cast<int>(random_.below(static_cast<uint64_t>(cumulative.back())));
    size_t i = std::upper_bound(cumulative.begin(), cumulative.end(), drawn) - cumulative.begin();
    return items[i];
}

// The region's list must not be empty, since below(0) would divide by zero.
const Railroad& SampleGenerator::pickRailroad(Region region) {
    const auto& list = byRegion_[static_cast<int>(region)];
    return *list[random_.below(list.size())];
}

int64_t SampleGenerator::roadNumber(Kind kind, Region region) {
    if (region == Region::Europe) {
        // Locomotives carry class and number (218 123); wagons and coaches a 12-digit UIC
        // number (31 80 665 1 234).
        if (kind == Kind::Locomotive)
            return random_.between(100, 299) * 1000 + random_.between(1, 999);
        if (kind == Kind::PassengerCar)
            return random_.between(500000000000, 619999999999);
        return random_.between(210000000000, 339999999999);
    }
    switch (kind) {
        case Kind::Locomotive:
            return random_.between(1, 9999);
        case Kind::PassengerCar:
            return random_.between(100, 9999);
        case Kind::Caboose:
            return random_.between(1, 3999);
        case Kind::FreightCar:
        case Kind::Work:
            break;
    }
    return random_.between(1000, 999999);
}

// The ranges are whole dollars at HO prices. A locomotive drawn at 100 in O scale costs 220, in
// brass 880, and with the ending 99 comes to 87999 cents.
int64_t SampleGenerator::costCents(Kind kind, std::string_view scale, std::string_view material) {
    int64_t low = 8, high = 45;
    switch (kind) {
        case Kind::Locomotive:
            low = 40, high = 300;
            break;
        case Kind::PassengerCar:
            low = 20, high = 90;
            break;
        case Kind::Caboose:
            low = 15, high = 60;
            break;
        case Kind::Work:
            low = 15, high = 80;
            break;
        case Kind::FreightCar:
            break;
    }
    int64_t dollars = random_.between(low, high) * scalePricePercent(scale) / 100;
    if (material == "Brass")
        dollars *= 4;
    static constexpr int64_t endings[] = {99, 95, 50, 0};
    // The ending replaces the last dollar, so 45 dollars become 44.99, 44.95, 44.50 or 44.00. One
    // dollar with ending 0 would give nothing, which fillModel uses for an unknown cost, hence the
    // 99 below.
    int64_t cents = std::max<int64_t>(dollars, 1) * 100 - 100 + endings[random_.below(4)];
    if (cents <= 0)
        cents = 99;
    return std::min<int64_t>(cents, 9'999'999);  // ROS:COST holds 99999.99
}

void SampleGenerator::composeNotes() {
    notes_.clear();
    if (random_.percent(55))
        return;
    int sentences = static_cast<int>(random_.between(1, 3));
    auto all = noteSentences();
    for (int i = 0; i < sentences; ++i) {
        std::string_view s = all[random_.below(all.size())];
        // A repeated sentence is skipped, not drawn again, so the note may be shorter than
        // planned.
        if (notes_.find(s) != std::string::npos)
            continue;
        if (notes_.size() + 2 + s.size() > 180)
            break;
        if (!notes_.empty())
            notes_ += "  ";
        notes_ += s;
    }
}

void SampleGenerator::fillModel(data::Record& r, int64_t index) {
    // Several fields below are set only on some draws, so a reused buffer must be emptied first.
    r.clear();
    const Manufacturer& maker = pickWeighted(manufacturers(), manufacturerWeights_);
    std::string_view scale = maker.scales[random_.below(maker.scales.size())];
    const Category& category = pickWeighted(categories(), categoryWeights_);

    // Most models wear a railroad of their maker's part of the world; a few are undecorated.
    const Railroad* road = nullptr;
    if (!random_.percent(5)) {
        road = &pickRailroad(random_.percent(88) ? maker.region : other(maker.region));
    }
    // The prototype follows the railroad's region, not the maker's: a North American maker's model
    // in a European livery gets a European prototype.
    Region region = road ? road->region : maker.region;
    auto prototypes = region == Region::Europe ? category.european : category.northAmerican;
    const Prototype& prototype = prototypes[random_.below(prototypes.size())];

    r.setDecimal(roster::RECORDNUMBER, data::Decimal(recordNumberFor(index), 0));
    r.setString(roster::CATEGORY, category.name);
    r.setString(roster::MODSCALE, scale);
    r.setString(roster::MODMFGR, maker.name);
    if (random_.percent(88))
        r.setString(roster::PROMFGR, prototype.builder);
    if (random_.percent(85))
        r.setString(roster::PROMODEL, prototype.model);

    // Of 100 models, 82 repeat the prototype's name, 12 show a catalogue number and 6 leave the
    // field unset.
    int modelKind = static_cast<int>(random_.below(100));
    if (modelKind < 82) {
        r.setString(roster::MODMODEL, prototype.model);
    } else if (modelKind < 94) {
        char catalogue[24];
        std::snprintf(catalogue, sizeof catalogue, "Cat. #%05d",
                      static_cast<int>(random_.between(100, 99999)));
        r.setString(roster::MODMODEL, catalogue);
    }

    int proroad = static_cast<int>(random_.below(100));
    if (road) {
        r.setString(roster::MODROAD, road->marks);
        if (proroad < 75) {
            r.setString(roster::PROROAD, road->marks);
        } else if (proroad < 85) {
            r.setString(roster::PROROAD, pickRailroad(region).marks);  // predecessor, lessor
        }
    } else if (proroad < 30) {
        r.setString(roster::PROROAD, pickRailroad(region).marks);
    }

    int64_t number = random_.percent(95) ? roadNumber(category.kind, region) : 0;
    r.setDecimal(roster::MODNUMBER, data::Decimal(number, 0));
    int pronumber = static_cast<int>(random_.below(100));
    // Of 100 models, 70 share the model's number, 10 get a fresh one and 20 have none set.
    if (pronumber < 70) {
        r.setDecimal(roster::PRONUMBER, data::Decimal(number, 0));
    } else if (pronumber < 80) {
        r.setDecimal(roster::PRONUMBER, data::Decimal(roadNumber(category.kind, region), 0));
    }

    std::string_view material = pickWeighted(materials(), materialWeights_).text;
    // This must come before costCents, which looks at the material.
    if (material == "Tinplate" && scale != "O" && scale != "S")
        material = "Plastic";
    r.setString(roster::MODMATERIAL, material);

    int paint = static_cast<int>(random_.below(100));
    if (!road) {
        r.setString(roster::MODPAINT, "Undecorated");
    } else if (paint < 35) {
        r.setString(roster::MODPAINT, road->scheme);
    } else if (paint < 90) {
        r.setString(roster::MODPAINT, paints()[random_.below(paints().size())]);
    }

    int64_t cost = random_.percent(95) ? costCents(category.kind, scale, material) : 0;
    r.setDecimal(roster::COST, data::Decimal(cost, 2));
    // The added 50 rounds to the nearest dollar: 4499 cents at 130 percent give 5848, then 5898,
    // and end as 5800.
    if (cost > 0 && random_.percent(88)) {
        // Appraised to the dollar.
        int64_t value = (cost * random_.between(60, 300) / 100 + 50) / 100 * 100;
        r.setDecimal(roster::CURRENTVALUE, data::Decimal(value, 2));
    }
    if (random_.percent(90)) {
        r.setString(roster::LOCATION, locations()[random_.below(locations().size())]);
    }

    composeNotes();
    r.setMemo(notes_);
}

}  // namespace velmora::tool::sample
