/*
 * Writes a model's stored photos into a folder, one file at a time, under names built from the
 * model's number and the photo's place.
 */
#include "exchange/photo_files.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

namespace velmora::exchange {
using namespace data;

// Any format other than PNG and WEBP gets "jpg".
std::string photoExtension(std::string_view format) {
    if (format == "PNG")
        return "png";
    if (format == "WEBP")
        return "webp";
    return "jpg";
}

std::string photoFileName(const Record& model, int64_t recordNumber, const PhotoInfo& photo) {
    const Decimal number = model.decimal(roster::RECORDNUMBER);
    const std::string stem =
        number.isZero() ? "record-" + std::to_string(recordNumber) : number.toString();
    return stem + "-" + std::to_string(photo.place) + "." + photoExtension(photo.format);
}

// Stops at the first failure; files finished before it stay in the folder, and `written` names
// just those.
int writeModelPhotos(DataFile& roster, const Record& model, int64_t recordNumber,
                     const std::string& folder, std::vector<std::string>* written) {
    written->clear();
    std::vector<PhotoInfo> photos;
    if (int code = listPhotos(roster, recordNumber, &photos))
        return code;
    std::string bytes;
    for (const PhotoInfo& photo : photos) {
        if (int code = readPhoto(roster, photo.id, &bytes))
            return code;
        const std::string name = photoFileName(model, recordNumber, photo);
        const std::string path = folder + "/" + name;
        const std::string partial = path + ".partial";
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        const int err = errno;
        // Tested after close, since the last buffered bytes may fail only then.
        if (!out || std::rename(partial.c_str(), path.c_str()) != 0) {
            // Taken before the partial file is removed, because remove can change errno; a failed
            // rename leaves its own code there, a failed stream uses the one saved above.
            const int failure = out ? errno : err;
            std::remove(partial.c_str());
            setOsError(failure ? failure : EIO);
            return FileSystemErr;
        }
        written->push_back(name);
    }
    clearError();
    return NoError;
}

}  // namespace velmora::exchange
