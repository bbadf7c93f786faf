// Saving a file so that a failure never destroys what was there: the bytes go
// to a temporary file beside the target, which replaces it only once they are
// all written and synced. Everything the tools write (.part files, pictures)
// goes through here.
//
// The temporary file of a save of DIR/NAME is DIR/.NAME.korvane-save-XXXXXX
// (six letters or digits chosen by mkstemp). A save that was killed between
// writing and renaming leaves that file behind; the next save of the same
// target removes it. It removes only what an interrupted save of that very
// target can have left: regular files named by that pattern, in the target's
// folder, owned by the user who saves, and not in use by a save still
// running (each save holds a lock on its temporary). A name so long that the
// pattern does not fit in a file name gets a shortened temporary name and no
// clean-up, since a shortened name could belong to another target.
#pragma once

#include <string>
#include <string_view>

namespace Korvane {

// Replaces the file at `path` with `bytes`. A symbolic link is followed (its
// target is updated); folders and non-regular files are refused. An existing
// file keeps its permission bits (and its owner where allowed); a new one
// gets what the umask gives. On failure answers false, leaves the old file
// and no temporary behind, and puts a sentence naming the file and the reason
// in *error. A file-size limit (ulimit -f) makes the save fail with "File too
// large" rather than end the process, whatever the program does with
// SIGXFSZ; other threads are not affected.
bool SaveFileReplacing(const std::string &path, std::string_view bytes, std::string *error);

}  // namespace Korvane
