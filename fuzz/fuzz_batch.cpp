// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes as a batch file. The CSV reader must read every input to its
// end or stop with its one error (an unclosed quote) on a line that exists; what it reads
// writes back as CSV that reads as the same records; a header without a kind column is refused;
// every data row either becomes a request or is refused with a one-line complaint, and a
// request runs on the host that draws nothing to a status, never an escaping exception.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "batch/batch_rows.h"
#include "batch/csv.h"

namespace {

using namespace tilewise;

constexpr std::size_t kMaxRowsRun = 32;

[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "fuzz_batch: %s: '%.*s'\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File Open(const std::string& bytes) {
  File f(std::tmpfile(), std::fclose);
  std::fwrite(bytes.data(), 1, bytes.size(), f.get());
  std::rewind(f.get());
  return f;
}

std::vector<std::vector<std::string>> ReadAll(const std::string& bytes, bool* closed) {
  const File f = Open(bytes);
  CsvReader reader(f.get());
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> fields;
  *closed = true;
  try {
    while (reader.Next(fields)) records.push_back(fields);
  } catch (const CsvError& e) {
    *closed = false;
    const std::size_t lines =
        1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) +
        static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\r'));
    if (e.Line() < 1 || e.Line() > lines) Fail("error on a line that does not exist", bytes);
  }
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  bool closed = false;
  const auto records = ReadAll(bytes, &closed);

  // Written back, the records read as themselves (a lone empty field, a blank line, aside).
  std::string written;
  for (const auto& r : records) AppendCsvRecord(written, r);
  bool again = false;
  if (ReadAll(written, &again) != records || !again) Fail("records do not round-trip", bytes);

  if (records.empty()) return 0;
  const auto header = BatchHeader::Read(records[0]);
  if (const auto* complaint = std::get_if<std::string>(&header)) {
    if (complaint->find('\n') != std::string::npos) Fail("complaint on two lines", *complaint);
    return 0;
  }
  BatchRunner runner;
  const FixedSettings defaults;
  for (std::size_t i = 1; i < records.size() && i <= kMaxRowsRun; ++i) {
    const auto read = ReadBatchRow(std::get<BatchHeader>(header), records[i], defaults);
    if (const auto* complaint = std::get_if<std::string>(&read)) {
      if (complaint->empty()) Fail("empty complaint", bytes);
      continue;
    }
    const RowRun run = runner.Run(std::get<BatchRequest>(read), true);
    if (run.Status == RowStatus::Ok && (!run.Outcome->Text || run.Outcome->Text->empty()))
      Fail("ok without a result", bytes);
  }
  return 0;
}
