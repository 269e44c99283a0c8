// SPDX-License-Identifier: MIT
#include "batch/csv.h"

#include <charconv>
#include <cmath>

namespace tilewise {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}  // namespace

CsvError::CsvError(std::size_t line, const std::string& what)
    : std::runtime_error(what), line_(line) {}

CsvReader::CsvReader(std::FILE* in) : in_(in), buffer_(kBufferSize) {}

bool CsvReader::ReadFailed() const { return std::ferror(in_) != 0; }

int CsvReader::Get() {
  if (pos_ == end_) {
    if (eof_) return EOF;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), in_);
    pos_ = 0;
    if (end_ == 0) {
      eof_ = true;
      return EOF;
    }
  }
  ++consumed_;
  return static_cast<unsigned char>(buffer_[pos_++]);
}

// Only ever one byte back, just after a Get that returned it.
void CsvReader::Unget(int c) {
  if (c == EOF) return;
  --pos_;
  --consumed_;
}

void CsvReader::SkipByteOrderMark() {
  started_ = true;
  // The first three bytes, however the input hands them over, to look for the UTF-8
  // byte-order mark EF BB BF; anything else is data.
  while (end_ < 3) {
    const std::size_t got = std::fread(buffer_.data() + end_, 1, 3 - end_, in_);
    if (got == 0) break;
    end_ += got;
  }
  if (end_ == 3 && static_cast<unsigned char>(buffer_[0]) == 0xEF &&
      static_cast<unsigned char>(buffer_[1]) == 0xBB &&
      static_cast<unsigned char>(buffer_[2]) == 0xBF) {
    pos_ = 3;
    consumed_ = 3;
  }
}

bool CsvReader::Next(std::vector<std::string>& fields) {
  if (!started_) SkipByteOrderMark();

  int c = Get();
  if (c == EOF) return false;
  fields.clear();
  fields.emplace_back();
  recordLine_ = line_;
  const std::size_t start = consumed_ - 1;  // where c, the record's first byte, was
  const auto keep = [&] {
    if (consumed_ - start > kMaxCsvRecordBytes) {
      throw CsvError(recordLine_, "a record is longer than 1 MiB (" +
                                      std::to_string(kMaxCsvRecordBytes) + " bytes)");
    }
  };
  bool quoted = false;  // inside a quoted field
  std::size_t quoteLine = 0;
  bool fieldStart = true;  // nothing of the current field read yet
  for (;; c = Get()) {
    if (quoted) {
      if (c == EOF) throw CsvError(quoteLine, "a quoted field is not closed");
      keep();
      if (c == '"') {
        const int next = Get();
        if (next == '"') {
          fields.back() += '"';
        } else {
          Unget(next);
          quoted = false;
        }
        continue;
      }
      if (c == '\n') ++line_;
      if (c == '\r') {
        const int next = Get();
        if (next != '\n') Unget(next);
        fields.back() += '\r';
        if (next == '\n') fields.back() += '\n';
        ++line_;
        continue;
      }
      fields.back() += static_cast<char>(c);
      continue;
    }
    if (c == EOF) return true;
    if (c == '\r' || c == '\n') {
      if (c == '\r') {
        const int next = Get();
        if (next != '\n') Unget(next);
      }
      ++line_;
      return true;
    }
    keep();
    if (c == ',') {
      fields.emplace_back();
      fieldStart = true;
      continue;
    }
    if (c == '"' && fieldStart) {
      quoted = true;
      quoteLine = line_;
      fieldStart = false;
      continue;
    }
    fieldStart = false;
    fields.back() += static_cast<char>(c);
  }
}

void AppendCsvField(std::string& out, std::string_view field) {
  // A field that begins with the byte-order mark is quoted too, so that at the start of a file
  // it does not read as a mark.
  const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!field.empty() && (field.front() == ' ' || field.back() == ' ')) ||
                     field.substr(0, 3) == "\xEF\xBB\xBF";
  if (!quote) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    AppendCsvField(out, fields[i]);
  }
  out += "\r\n";
}

}  // namespace tilewise
