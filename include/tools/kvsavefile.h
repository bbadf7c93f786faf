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
// pattern would pass the file-name limit (255 bytes) keeps its first part
// followed by "~" and eight hexadecimal digits drawn from the whole name
// (DIR/.NAME-START~1a2b3c4d.korvane-save-XXXXXX): every save of that target
// makes the same start, so its leftovers are removed like any other's.
#pragma once

#include <string>
#include <string_view>

namespace Korvane {

// Replaces the file at `path` with `bytes`. A symbolic link at `path` is
// replaced itself, never written through (the file it leads to stays as it
// was); a link to a folder or a device is refused as the folder or device
// would be. Folders and non-regular files are refused. An existing file the
// user could not write is refused ("it is write-protected (mode 0444)"),
// judged by its mode bits as the user's tools judge it: the owner's write bit
// for its owner, the group's for a member of its group, the others' for the
// rest; root, whom the system lets write anything, is refused only a file
// that nobody may write. An existing file keeps its permission bits (and its
// owner where allowed); a new one (a replaced link too) gets what the umask
// gives. On failure answers false, leaves the old file
// and no temporary behind, and puts a sentence naming the file and the reason
// in *error. A file-size limit (ulimit -f) makes the save fail with "File too
// large" rather than end the process, whatever the program does with
// SIGXFSZ; other threads are not affected.
bool SaveFileReplacing(const std::string &path, std::string_view bytes, std::string *error);

// Removes, in `folder`, what saves killed between writing and renaming left
// under names `start` + six letters or digits: regular files of the user
// that no running save holds locked. SaveFileReplacing does it for its own
// temporaries; a program whose earlier versions saved another way calls it
// for theirs.
void RemoveStaleTemporaries(const std::string &folder, const std::string &start);

}  // namespace Korvane
