// Small files of the local service backends (cloud copy, games-service
// account) in the game's data folder: read whole with a size limit, and
// replaced atomically, so that a process dying in the middle of a write
// leaves the previous complete file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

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

}  // namespace platform::ServiceFiles
