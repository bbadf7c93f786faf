// Saving a file so that a failure never destroys what was there: the bytes go
// to a temporary file beside the target, which replaces it only once they are
// all written and synced. Everything the tools write (.part files, pictures)
// goes through here.
#pragma once

#include <string>
#include <string_view>

namespace Korvane {

// Replaces the file at `path` with `bytes`. A symbolic link is followed (its
// target is updated); folders and non-regular files are refused. An existing
// file keeps its permission bits (and its owner where allowed); a new one
// gets what the umask gives. On failure answers false, leaves the old file
// and no temporary behind, and puts a sentence naming the file and the reason
// in *error.
bool SaveFileReplacing(const std::string &path, std::string_view bytes, std::string *error);

}  // namespace Korvane
