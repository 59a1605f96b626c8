/*
 * Finds the text of a table in one of three places chosen by a location number. ReadTableText
 * drives the work: a persistent path is first checked by PersistentFile, then read from disk, and
 * the resource store is tried if either step fails. The other two locations have a single source
 * each. Failures are logged and come back as nullopt.
 */
#include "content/MyContentSource.h"


#include "foundation/MyUtilitiesScene.h"
#include "platform/Log.h"

namespace MyContentSource {

std::optional<std::string> PersistentFile(const std::string& relativePath) {
    // Leading slashes go first, so "/localization.csv" and "localization.csv" name the same file
    // under the data folder.
    std::string name = relativePath;
    while (!name.empty() && name.front() == '/') name.erase(name.begin());
    if (name.empty()) return std::nullopt;
    for (char c : name) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
        // refused as control characters.
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    }
    std::size_t start = 0;
    // Whole segments are compared, so "a/../b" is refused while "a..b" passes. The last segment
    // sets start to size + 1, which ends the loop.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string segment = name.substr(start, end - start);
        if (segment == ".." || segment == ".") return std::nullopt;
        start = end + 1;
    }
    return MyUtilities::PersistentDataPath() + "/" + name;
}

namespace {

// A regular file of at most MAX_TABLE_BYTES (no pipe, device or folder); a
// refused one is logged.
std::optional<std::string> ReadFile(const std::string& path, const std::string& className,
                                    const std::string& operation) {
    std::string text, why;
    platform::FileReadResult read = platform::ReadRegularFile(path, MAX_TABLE_BYTES, text, &why);
    if (read != platform::FileReadResult::Ok) {
        // A missing file is not logged here because ReadTableText reports it; other refusals carry
        // their reason.
        if (read != platform::FileReadResult::Missing)
            platform::Log::Error("[" + className + "] " + operation + "(): \"" + path + "\" is not read: " + why + ".");
        return std::nullopt;
    }
    // Drops a UTF-8 byte order mark, which would otherwise become part of the first cell.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        text.erase(0, 3);
    }
    return text;
}

std::optional<std::string> ReadResource(const std::string& path) {
    if (path.empty()) return std::nullopt;
    auto asset = platform::Resources::Load<platform::TextAsset>(path);
    if (!asset) return std::nullopt;
    return asset->text;
}

}  // namespace

std::optional<std::string> ReadTableText(const std::string& className, const std::string& operation, int location,
                                         const std::string& persistentPath, const std::string& resourcesPath,
                                         const std::shared_ptr<platform::TextAsset>& textAsset) {
    const std::string head = "[" + className + "] " + operation + "(): Could not find file \"";
    if (location == LOCATION_PERSISTENT) {
        std::string shown = MyUtilities::PersistentDataPath() + persistentPath;
        std::optional<std::string> file = PersistentFile(persistentPath);
        if (!file) {
            platform::Log::Error("[" + className + "] " + operation + "(): Refused persistent file name \"" +
                                 persistentPath + "\".");
        } else if (auto text = ReadFile(*file, className, operation)) {
            return text;
        }
        platform::Log::Error(head + shown + "\".");
        // Reached after a refused name as well as after a missing or unreadable file.
        if (auto text = ReadResource(resourcesPath)) return text;
        platform::Log::Error(head + resourcesPath + "\" too.");
        return std::nullopt;
    }
    // No fallback here: without a configured asset the result is nullopt, and the resource path is
    // not tried.
    if (location == LOCATION_TEXT_ASSET) {
        if (textAsset) return textAsset->text;
        platform::Log::Error(head + "\".");
        return std::nullopt;
    }
    // Any number other than the two handled above ends up here, not just LOCATION_RESOURCES.
    if (auto text = ReadResource(resourcesPath)) return text;
    platform::Log::Error(head + resourcesPath + "\".");
    return std::nullopt;
}

}  // namespace MyContentSource
