#include "exchange/csv_export.h"

#include "exchange/csv_text.h"
#include "exchange/import_mapping.h"

namespace velmora::exchange {
using namespace data;

namespace {

void writeModel(const Record& model, const std::vector<ImportTarget>& columns, std::string& line) {
    line.clear();
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0)
            line += ',';
        const std::string value = columns[c].kind == ImportTarget::Notes
                                      ? model.memoUtf8()
                                      : model.text(columns[c].field);
        appendCsvField(line, value, ',');
    }
    line += "\r\n";
}

bool leftOutOfKey(const Record& model, const KeyDef& key) {
    if (!key.opt)
        return false;
    for (int f : key.components) {
        if (!model.isBlank(f))
            return false;
    }
    return true;
}

}  // namespace

int exportRosterCsv(DataFile& roster, int key, std::ostream& out, int64_t* written) {
    *written = 0;
    const std::vector<ImportTarget> columns = exportColumns();
    std::string line = "\xEF\xBB\xBF";
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0)
            line += ',';
        appendCsvField(line, targetTitle(columns[c]), ',');
    }
    line += "\r\n";
    out << line;
    ReadBurst burst(roster.store());
    auto pass = [&](bool keyOrder) {
        if (keyOrder)
            roster.setOrder(key);
        else
            roster.setPhysicalOrder();
        int code;
        while ((code = roster.next()) == NoError) {
            if (!keyOrder && key >= 0 && !leftOutOfKey(roster.record(), roster.def().keys[key]))
                continue;
            writeModel(roster.record(), columns, line);
            out << line;
            ++*written;
        }
        return code == NoRecordErr ? NoError : code;
    };
    int code = key >= 0 ? pass(true) : NoError;
    if (code == NoError)
        code = pass(false);
    if (code == NoError && !out.flush()) {
        setError(FileSystemErr);
        return FileSystemErr;
    }
    return code;
}

}  // namespace velmora::exchange
