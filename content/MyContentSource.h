// Where a comma-separated table of the content services comes from: a text
// asset of the resource store, a file in the application's persistent data
// folder (falling back to the resource store), or a text asset referenced by
// the configuration. Shared by the localization table and the word list.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Resources.h"

namespace MyContentSource {

// Location numbers: 0 resource store, 1 persistent folder, 2 configured text asset.
inline constexpr int LOCATION_RESOURCES = 0;
inline constexpr int LOCATION_PERSISTENT = 1;
inline constexpr int LOCATION_TEXT_ASSET = 2;

// Files larger than this are not read as tables.
inline constexpr std::size_t MAX_TABLE_BYTES = 16u << 20;

// The full path of a persistent-folder file named by `relativePath` (such as
// "/localization.csv"); nullopt for a name that could leave the folder
// (a ".." segment, a backslash, a control character) or is empty.
std::optional<std::string> PersistentFile(const std::string& relativePath);

// The table text, or nullopt after the error lines
//   "[<className>] <operation>(): Could not find file "<path>"."
// (the persistent fall-back's second line ends in " too." instead).
std::optional<std::string> ReadTableText(const std::string& className, const std::string& operation, int location,
                                         const std::string& persistentPath, const std::string& resourcesPath,
                                         const std::shared_ptr<platform::TextAsset>& textAsset);

}  // namespace MyContentSource
