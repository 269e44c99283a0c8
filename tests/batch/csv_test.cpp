// SPDX-License-Identifier: MIT
// Reading and writing CSV record by record.
#include "batch/csv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tilewise {
namespace {

using Records = std::vector<std::vector<std::string>>;

// The records of text, read from a stream as a file would be.
Records ReadAll(const std::string& text, std::vector<std::size_t>* lines = nullptr) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::tmpfile(), std::fclose);
  std::fwrite(text.data(), 1, text.size(), f.get());
  std::rewind(f.get());
  CsvReader reader(f.get());
  Records records;
  std::vector<std::string> fields;
  while (reader.Next(fields)) {
    records.push_back(fields);
    if (lines) lines->push_back(reader.RecordLine());
  }
  return records;
}

struct ReadCase {
  const char* Name;
  std::string Text;
  Records Expected;
};

TEST(Csv, ReadsTheShapesOfRfc4180) {
  const ReadCase cases[] = {
      {"plain with LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"CRLF", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"lone CR", "a,b\r1,2", {{"a", "b"}, {"1", "2"}}},
      {"no line end at the end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"byte-order mark",
       "\xEF\xBB\xBFkind,tile\r\narea,12\r\n",
       {{"kind", "tile"}, {"area", "12"}}},
      {"mark-like bytes that are data", "\xEF\xBBx,y\n", {{"\xEF\xBBx", "y"}}},
      {"empty fields", ",,\n", {{"", "", ""}}},
      {"empty line", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
      {"quoted comma", "\"a,b\",c\n", {{"a,b", "c"}}},
      {"doubled quotes", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
      {"line breaks inside quotes", "\"one\r\ntwo\nthree\",x\r\n", {{"one\r\ntwo\nthree", "x"}}},
      {"empty quoted field", "\"\",x\n", {{"", "x"}}},
      {"quote inside an unquoted field", "ab\"c,d\n", {{"ab\"c", "d"}}},
      {"text after a closing quote", "\"ab\"c,d\n", {{"abc", "d"}}},
      {"UTF-8 kept as bytes", "champ,\xC3\xA9t\xC3\xA9\n", {{"champ", "\xC3\xA9t\xC3\xA9"}}},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(ReadAll(c.Text), c.Expected) << c.Name;
}

TEST(Csv, CountsLinesAcrossQuotedLineBreaks) {
  std::vector<std::size_t> lines;
  ReadAll("h\r\n\"a\r\nb\"\r\nc\n", &lines);
  EXPECT_EQ(lines, (std::vector<std::size_t>{1, 2, 4}));
}

TEST(Csv, AnUnclosedQuoteSaysOnWhichLineItOpened) {
  try {
    ReadAll("kind,id\narea,ok\narea,\"never\nclosed\n");
    ADD_FAILURE() << "no error";
  } catch (const CsvError& e) {
    EXPECT_EQ(e.Line(), 3u);
    EXPECT_STREQ(e.what(), "a quoted field is not closed");
  }
}

TEST(Csv, ARecordPastTheCapIsRefusedAtTheLineWhereItBegan) {
  // Exactly at the cap reads, line end not counted.
  const std::string full(kMaxCsvRecordBytes, 'x');
  EXPECT_EQ(ReadAll("h\r\n" + full + "\r\nz\n"), (Records{{"h"}, {full}, {"z"}}));

  const struct {
    const char* Name;
    std::string Text;
  } cases[] = {
      {"one byte over, unquoted", "h\n" + full + "y\n"},
      {"no line end at all", "h\n" + std::string(kMaxCsvRecordBytes + 1, '\0')},
      {"commas count", "h\n" + std::string(kMaxCsvRecordBytes / 2, 'x') +
                           std::string(kMaxCsvRecordBytes / 2 + 1, ',')},
      {"quotes count", "h\n\"" + full + "\"\n"},
      {"an open quote that never closes", "h\n,\"\n" + full},
  };
  for (const auto& c : cases) {
    try {
      ReadAll(c.Text);
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const CsvError& e) {
      EXPECT_EQ(e.Line(), 2u) << c.Name;
      EXPECT_STREQ(e.what(), "a record is longer than 1 MiB (1048576 bytes)") << c.Name;
    }
  }
}

TEST(Csv, WritesFieldsThatReadBackAsThemselves) {
  const std::vector<std::string> fields{"plain",        "",         "a,b", "say \"hi\"",
                                        "two\r\nlines", " padded ", "54.7"};
  std::string out;
  AppendCsvRecord(out, fields);
  EXPECT_EQ(out, "plain,,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",\" padded \",54.7\r\n");
  EXPECT_EQ(ReadAll(out), Records{fields});

  // A first field that begins with the mark's bytes keeps them.
  out.clear();
  AppendCsvRecord(out, {"\xEF\xBB\xBFid", "x"});
  EXPECT_EQ(ReadAll(out), (Records{{"\xEF\xBB\xBFid", "x"}}));
}

TEST(Csv, ShortestTextReadsBackExactly) {
  EXPECT_EQ(ShortestText(54.68425f), "54.68425");
  EXPECT_EQ(ShortestText(0.017f), "0.017");
  EXPECT_EQ(ShortestText(0.375), "0.375");
  EXPECT_EQ(ShortestText(12.0), "12");
  for (float v : {0.1f, 1e-7f, 3.4e38f, 0.86156183f}) {
    EXPECT_EQ(std::stof(ShortestText(v)), v);
  }
}

}  // namespace
}  // namespace tilewise
