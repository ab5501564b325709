#include "data/store_totals.h"

#include <algorithm>

#include "data/codepage.h"
#include "data/record.h"

namespace velmora::data {

namespace {

std::string quoted(const FileDef& def, int field) {
    return "\"" + std::string(def.fields[field].name()) + "\"";
}

// The collection overview's groupings, and what it sums.
struct TotalsIndexes {
    std::vector<int> fields;
    std::vector<int> summed;
};

const TotalsIndexes& totalsIndexes(const FileDef& def) {
    static const TotalsIndexes roster{
        {roster::CATEGORY, roster::MODROAD, roster::MODSCALE, roster::MODMFGR, roster::LOCATION},
        {roster::COST, roster::CURRENTVALUE}};
    static const TotalsIndexes none;
    return def.id == FileId::Roster ? roster : none;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> totalsIndexStatements(const FileDef& def,
                                                                       const std::string& schema) {
    std::vector<std::pair<std::string, std::string>> out;
    const TotalsIndexes& indexes = totalsIndexes(def);
    for (int field : indexes.fields) {
        std::string name = "x_TOTALS_" + std::string(def.fields[field].name());
        std::string sql = "CREATE INDEX IF NOT EXISTS " + schema + "." + name + " ON records (" +
                          quoted(def, field) + " COLLATE NOCASE";
        for (int s : indexes.summed) sql += ", " + quoted(def, s);
        out.emplace_back(std::move(name), sql + ")");
    }
    return out;
}

bool totalsFieldsFit(const FileDef& def, int field, std::span<const int> summed) {
    const auto fieldOf = [&](int index, FieldType type) {
        return index >= 0 && index < static_cast<int>(def.fields.size()) &&
               def.fields[index].type == type;
    };
    return fieldOf(field, FieldType::String) &&
           std::all_of(summed.begin(), summed.end(),
                       [&](int index) { return fieldOf(index, FieldType::Decimal); });
}

std::string groupTotalsSql(const FileDef& def, const std::string& schema, int field,
                           std::span<const int> summed) {
    // The store keeps strings without their trailing blanks, so grouping without regard to the
    // case of A to Z (NOCASE folds only those) makes the groups a key on the field makes.  The
    // sums stay whole numbers of units: SQLite adds integers exactly, and fails rather than
    // round when they outgrow 64 bits.  The field's totals index holds all it reads, in the
    // groups' order, so the pass is one walk of that index and nothing is sorted.
    const std::string column = quoted(def, field);
    std::string sql = "SELECT min(" + column + " COLLATE BINARY), count(*)";
    for (int s : summed) sql += ", sum(" + quoted(def, s) + ")";
    sql += " FROM " + schema + ".records GROUP BY " + column + " COLLATE NOCASE ORDER BY " +
           column + " COLLATE NOCASE";
    return sql;
}

GroupTotals readGroupTotals(sqlite3_stmt* stmt, const FileDef& def, int field,
                            std::span<const int> summed) {
    GroupTotals totals;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const std::string_view utf8(bytes ? bytes : "",
                                static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    // As a read into the record buffer would have it: single-byte, cut to the field's width.
    std::string single(static_cast<size_t>(def.fields[field].size), ' ');
    const std::optional<size_t> length = utf8ToCp1252(utf8, single);
    single.resize(length ? *length : 0);
    totals.value = std::string(trimRight(single));
    totals.records = sqlite3_column_int64(stmt, 1);
    for (size_t i = 0; i < summed.size(); ++i) {
        totals.sums.emplace_back(sqlite3_column_int64(stmt, static_cast<int>(i) + 2),
                                 def.fields[summed[i]].places);
    }
    return totals;
}

}  // namespace velmora::data
