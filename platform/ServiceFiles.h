// Small files of the local service backends (cloud copy, games-service
// account) in the game's data folder: read whole with a size limit, and
// replaced atomically, so that a process dying in the middle of a write
// leaves the previous complete file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::ServiceFiles {

// The game's data folder: $QM_DATA_DIR, else $XDG_DATA_HOME/quillmere, else
// $HOME/.local/share/quillmere (the preference store's folder).
std::string DataDirectory();

// The file's bytes; none when it does not exist. A file larger than maxBytes
// is refused with an error line (none is returned and `isDamaged` is set).
std::optional<std::string> Read(const std::string& path, std::size_t maxBytes, bool* isDamaged = nullptr);

// Writes `path` + ".tmp", flushes it to the disk, renames it over `path` and
// flushes the folder. Creates the folder when needed. False (logged) on failure.
bool WriteAtomically(const std::string& path, const std::string& bytes);

// Moves a damaged file aside as `path` + ".damaged-N" (the first N free) and
// returns the new name; the file's own name when it could not be moved.
std::string KeepAside(const std::string& path);

// Reads a service's document: a JSON object whose "kind" is `kind` and whose
// `sections` are objects, handed to `read`, which returns false when an entry
// is damaged. No file: nothing is read and the answer is true. A file that is
// too large, not such a document or refused by `read` is damaged: logged
// (naming `what`, e.g. "cloud copy"), kept aside, and the answer is false, so
// the store starts empty.
bool LoadDocument(const std::string& path, std::string_view kind, const std::vector<std::string>& sections,
                  std::size_t maxBytes, std::string_view what, const std::function<bool(const nlohmann::json&)>& read);

// Writes `document` (one member a line) with WriteAtomically.
bool SaveDocument(const std::string& path, const nlohmann::json& document);

}  // namespace platform::ServiceFiles
