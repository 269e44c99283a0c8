// SPDX-License-Identifier: MIT
// CSV as RFC 4180 writes it, read and written one record at a time so that a file of millions of
// rows needs no more memory than its longest record.
//
// Reading: fields separated by commas, records by CRLF or a lone LF (a lone CR too); a field in
// double quotes may hold commas, line breaks and doubled quotes ("a ""b""" is a "b"); a byte-order
// mark at the very start is skipped. A quote inside an unquoted field, or text after a closing
// quote, is kept as it is. Two things are errors, and CsvError says on which line: a quoted
// field still open at the end of the input (the line where the field began), and a record longer
// than kMaxCsvRecordBytes without its line end (the line where the record began), so that an
// input with no line ends, such as /dev/zero, is refused after 1 MiB instead of filling memory.
//
//   id,"name, with comma",x\r\n  ->  {"id", "name, with comma", "x"}
#pragma once

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hydraulics/numbers.h"

namespace tilewise {

// The longest record read, in bytes between its start and its line end (commas, quotes and
// quoted line breaks counted): 1 MiB, some thousand times a design row.
inline constexpr std::size_t kMaxCsvRecordBytes = std::size_t{1} << 20;

class CsvError : public std::runtime_error {
 public:
  CsvError(std::size_t line, const std::string& what);
  std::size_t Line() const noexcept { return line_; }  // from 1

 private:
  std::size_t line_;
};

// Reads records from a stream it does not own; input ends at end of file or a read error
// (ReadFailed tells which).
class CsvReader {
 public:
  explicit CsvReader(std::FILE* in);

  // The next record into fields (its old contents replaced); false at the end of the input. An
  // empty line is a record of one empty field. Raises CsvError for an unterminated quote or a
  // record longer than kMaxCsvRecordBytes.
  bool Next(std::vector<std::string>& fields);

  // The line on which the last record returned began, from 1.
  std::size_t RecordLine() const { return recordLine_; }
  // Bytes consumed so far (the byte-order mark included).
  std::size_t BytesRead() const { return consumed_; }
  bool ReadFailed() const;

 private:
  int Get();
  void Unget(int c);

  std::FILE* in_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::size_t consumed_ = 0;
  std::size_t line_ = 1;
  std::size_t recordLine_ = 0;
  bool started_ = false;
  bool eof_ = false;
};

// A field as it is written: as it is, or in double quotes (inner quotes doubled) when it holds
// a comma, a quote, a CR or an LF, begins or ends with a blank, or begins with a byte-order mark.
void AppendCsvField(std::string& out, std::string_view field);
// A cell without the blanks and tabs around it: " 12 " -> "12".
std::string_view TrimBlanks(std::string_view s);

// Fields joined by commas and ended by CRLF.
void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields);

}  // namespace tilewise
