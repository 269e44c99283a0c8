// SPDX-License-Identifier: MIT
// The one way this program writes a file: the content is written to a temporary file beside the
// target, checked at every step, synced, and renamed over the target. Either the new content is
// there in full or the old file is untouched. Most saves make the whole content in memory first
// and write it in one step; an output too large for memory (a batch of millions of rows) is
// streamed into the same temporary file piece by piece and committed at its end.
//
// Only a regular file (or a name where there is none) is replaced. A stream — a FIFO, the null
// device, a terminal, standard output or error by any of its names (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1, a link to one of them) — is written directly, every write checked; what
// reaches it may be partial, and a reader that has gone is "Broken pipe" (SIGPIPE is ignored
// from the first stream on). Any other kind of file (a folder, a disk, another device, a
// socket) is refused: "cannot write PATH: not a regular file".
//
// Opening a FIFO waits until some program opens it for reading, as `cat > fifo` does, so that
// a script may start its reader after its writer. A program that must never wait (a window)
// turns that off once at start with SetStreamsWaitForReader(false): a FIFO nobody is reading
// then fails at once, "cannot write PATH: no program is reading it", and one with a reader is
// written as before. Nothing else about streams or files changes.
//
// Each temporary file is locked (flock) by its writer for as long as it exists. A save first
// removes the temporary files of its target that a killed save left behind: those whose lock
// it can take at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tilewise {

// Writes bytes to path as one step. Returns nothing on success; on failure the message
// "cannot write PATH: REASON", where REASON is the operating system's own ("No space left on
// device", "Permission denied", "No such file or directory"), or "not a regular file" for a
// folder, a disk or another device that is not a stream; the temporary
// file is removed and an existing file at path stays byte for byte. A new file gets the
// permissions a plain create would give (0666 less the umask); a replaced one keeps the old
// file's. A file the user may not write is not replaced ("Permission denied"; root may). A
// path that names a symbolic link writes the file the link points to. Syncing the folder after
// the rename is attempted; its failure is not an error.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes);

// Whether opening a FIFO waits for a reader (true, the default) or fails at once when there is
// none. One setting for the whole process, meant to be set once before anything is written.
void SetStreamsWaitForReader(bool wait);
bool StreamsWaitForReader();

// The same write in pieces. Open makes the temporary file; every Append is written at once and
// checked; Commit syncs, renames and gives the same results as WriteFileAtomically. The first
// failure is kept: later Appends do nothing and Commit returns it. Destroyed without a
// successful Commit, the writer removes its temporary file and the target stays as it was.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::string& path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // False once anything has failed (the temporary file could not be made, a write failed).
  bool Good() const { return !failure_; }
  const std::optional<std::string>& Failure() const { return failure_; }

  void Append(std::string_view bytes);
  std::optional<std::string> Commit();

 private:
  void Fail(int error);
  void FailWith(const char* reason);

  std::string path_;    // as given, for the messages
  std::string target_;  // the file replaced (a link followed)
  std::string temporary_;
  int fd_ = -1;
  bool stream_ = false;  // written directly, not replaced
  bool replacing_ = false;
  unsigned mode_ = 0;
  bool committed_ = false;
  std::optional<std::string> failure_;
};

}  // namespace tilewise
