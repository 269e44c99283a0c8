// SPDX-License-Identifier: MIT
// The one way this program writes a file: the whole content is made in memory first, then
// written to a temporary file beside the target, checked at every step, synced, and renamed over
// the target. Either the new content is there in full or the old file is untouched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tilewise {

// Writes bytes to path as one step. Returns nothing on success; on failure the message
// "cannot write PATH: REASON", where REASON is the operating system's own ("No space left on
// device", "Permission denied", "Is a directory", "No such file or directory"), the temporary
// file is removed and an existing file at path stays byte for byte. A new file gets the
// permissions a plain create would give (0666 less the umask); a replaced one keeps the old
// file's. A path that names a symbolic link writes the file the link points to. Syncing the
// folder after the rename is attempted; its failure is not an error.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace tilewise
