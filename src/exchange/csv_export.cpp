/*
 * Writes the roster as CSV lines to a stream, or through a stream to a file that appears under its
 * name only when complete. The stream export fixes the columns once, writes the header, then walks
 * the roster in up to two passes that share one stop flag and one count. The file export wraps it
 * and notes a stop for itself, since a stopped export returns NoError like a finished one. The
 * roster's order and current record are changed on the way and not put back.
 */
#include "exchange/csv_export.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "exchange/csv_text.h"
#include "exchange/import_mapping.h"
#include "exchange/import_photos.h"
#include "exchange/photo_files.h"

namespace velmora::exchange {
using namespace data;

namespace {

void writeModel(const Record& model, const std::vector<ImportTarget>& columns,
                const std::string& photos, std::string& line) {
    line.clear();
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0)
            line += ',';
        const std::string value = columns[c].kind == ImportTarget::Notes ? model.memoUtf8()
                                  : columns[c].kind == ImportTarget::Photos
                                      ? photos
                                      : model.text(columns[c].field);
        appendCsvField(line, value, ',');
    }
    line += "\r\n";
}

// Only a key marked `opt` leaves models out, and only when all its components are blank: with two
// components, one filled in is enough to keep the model in the key.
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

namespace {
constexpr int64_t ProgressEvery = 256;
}

int exportRosterCsv(DataFile& roster, int key, std::ostream& out, int64_t* written,
                    const ExportProgress& progress, const CsvPhotoFolder* photos) {
    *written = 0;
    bool stopped = false;
    std::vector<ImportTarget> columns = exportColumns();
    // Only the models with photos are asked for theirs.
    std::vector<int64_t> withPhotos;
    // The binary search in the pass below needs these record numbers in ascending order.
    if (photos) {
        columns.push_back(ImportTarget::photos());
        if (int code = modelsWithPhotos(roster, &withPhotos))
            return code;
    }
    // The byte-order mark has to come before the first title, so the header line starts with it.
    std::string line = "\xEF\xBB\xBF";
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0)
            line += ',';
        appendCsvField(line, targetTitle(columns[c]), ',');
    }
    line += "\r\n";
    out << line;
    ReadBurst burst(roster.store());
    std::vector<std::string> files;
    std::string photosValue;
    // With a key, the first pass writes what the key holds and the second, in record order, only
    // what it left out, so no model comes twice. Without a key only the second pass runs, and it
    // skips nothing.
    auto pass = [&](bool keyOrder) {
        if (keyOrder)
            roster.setOrder(key);
        else
            roster.setPhysicalOrder();
        int code;
        while (!stopped && (code = roster.next()) == NoError) {
            if (!keyOrder && key >= 0 && !leftOutOfKey(roster.record(), roster.def().keys[key]))
                continue;
            photosValue.clear();
            if (photos &&
                std::binary_search(withPhotos.begin(), withPhotos.end(), roster.recordNumber())) {
                // The photo files are written ahead of the model's line, because the line names
                // them.
                if (int failed = writeModelPhotos(roster, roster.record(), roster.recordNumber(),
                                                  photos->path, &files))
                    return failed;
                photosValue = photosColumnValue(photos->relative, files);
            }
            writeModel(roster.record(), columns, photosValue, line);
            out << line;
            ++*written;
            // Called at 256, 512 and so on; a roster of fewer than 256 models is written without a
            // call.
            if (progress && *written % ProgressEvery == 0)
                stopped = !progress(*written);
        }
        // `stopped` is tested first because a stop ends the loop before `code` is read again.
        // Running out of records is the normal end of a pass.
        return stopped || code == NoRecordErr ? NoError : code;
    };
    int code = key >= 0 ? pass(true) : NoError;
    if (code == NoError && !stopped)
        code = pass(false);
    // The lines above are written unchecked: a stream that has failed stays failed, so this one
    // test covers them all and what was still buffered.
    if (code == NoError && !out.flush()) {
        setError(FileSystemErr);
        return FileSystemErr;
    }
    return code;
}

CsvFileOutcome exportRosterCsvFile(DataFile& roster, int key, const std::string& path,
                                   int64_t* written, const ExportProgress& progress,
                                   const CsvPhotoFolder* photos) {
    *written = 0;
    bool stopped = false;
    const auto told = [&](int64_t n) {
        stopped = progress && !progress(n);
        return !stopped;
    };
    const std::string partial = path + ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) {
        setOsError(errno);
        return CsvFileOutcome::WriteFailed;
    }
    const int code = exportRosterCsv(roster, key, out, written, told, photos);
    out.close();
    const int writeErrno = errno;
    std::error_code ec;
    if (code != NoError || stopped || !out) {
        std::filesystem::remove(partial, ec);
        if (code != NoError)
            return CsvFileOutcome::StoreFailed;
        if (stopped)
            return CsvFileOutcome::Stopped;
        setOsError(writeErrno != 0 ? writeErrno : EIO);
        return CsvFileOutcome::WriteFailed;
    }
    // The partial file lies in the same folder as its target, so the rename stays on one file
    // system and replaces an older file in one step.
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        // The code is taken first, as the remove below reuses `ec`.
        setOsError(ec.value());
        std::filesystem::remove(partial, ec);
        return CsvFileOutcome::WriteFailed;
    }
    return CsvFileOutcome::Written;
}

}  // namespace velmora::exchange
