#include "exchange/import_photos.h"

#include <filesystem>

namespace velmora::exchange {
namespace {

constexpr char Separator = ';';

std::string trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

// Whether a relative name stays inside the folder it is relative to.
bool staysInside(const std::filesystem::path& name) {
    if (name.empty() || name.is_absolute() || name.has_root_name())
        return false;
    for (const auto& part : name) {
        if (part == "..")
            return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> photoNames(std::string_view value) {
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t i = 0; i <= value.size(); ++i) {
        if (i == value.size() || value[i] == Separator) {
            std::string name = trimmed(value.substr(start, i - start));
            if (!name.empty())
                names.push_back(std::move(name));
            start = i + 1;
        }
    }
    return names;
}

bool takeImportPhotos(std::string_view value, const std::string& importedFile,
                      const PhotoTaker& take, std::vector<data::NewPhoto>* photos,
                      std::string* problem) {
    photos->clear();
    const std::vector<std::string> names = photoNames(value);
    if (!names.empty() && !take) {
        *problem = "photos cannot be taken in by this import";
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(importedFile).parent_path();
    for (const std::string& name : names) {
        if (!staysInside(name)) {
            *problem = "the photo \"" + name +
                       "\" is not in the file's folder: photos are named relative to it";
            return false;
        }
        data::NewPhoto photo;
        if (!take((folder / name).string(), &photo, problem))
            return false;
        photos->push_back(std::move(photo));
    }
    return true;
}

std::string photosColumnValue(const std::string& subfolder, const std::vector<std::string>& files) {
    std::string value;
    for (const std::string& file : files)
        value += (value.empty() ? "" : std::string(1, Separator) + " ") + subfolder + "/" + file;
    return value;
}

}  // namespace velmora::exchange
