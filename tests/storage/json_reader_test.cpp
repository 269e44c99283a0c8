// SPDX-License-Identifier: MIT
#include "storage/json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace tilewise {
namespace {

using Json = nlohmann::ordered_json;

std::string Refusal(std::string_view bytes, std::size_t maxDepth = kMaxJsonDepth) {
  const auto r = ParseJsonStrict(bytes, maxDepth);
  if (!std::holds_alternative<std::string>(r)) {
    ADD_FAILURE() << "read: " << std::string(bytes.substr(0, 80));
    return "";
  }
  return std::get<std::string>(r);
}

Json Read(std::string_view bytes) {
  auto r = ParseJsonStrict(bytes);
  if (auto* e = std::get_if<std::string>(&r)) {
    ADD_FAILURE() << *e;
    return {};
  }
  return std::get<Json>(std::move(r));
}

// n lists one inside the other around a 1: "[[[1]]]" for 3.
std::string Nested(std::size_t n) { return std::string(n, '[') + "1" + std::string(n, ']'); }

TEST(JsonReader, KeepsEveryValueAndTheMembersInTheirOrder) {
  const std::string text =
      R"({"z":1,"a":[true,false,null,-3,18446744073709551615,0.25,"t\u00e9"],"m":{"y":{},"b":[]}})";
  const Json v = Read(text);
  EXPECT_EQ(v.dump(),
            "{\"z\":1,\"a\":[true,false,null,-3,18446744073709551615,0.25,\"t\xC3\xA9\"],"
            "\"m\":{\"y\":{},\"b\":[]}}");
  EXPECT_TRUE(v["a"][4].is_number_unsigned());
  EXPECT_TRUE(v["a"][3].is_number_integer());
  EXPECT_EQ(Read("\"x\""), Json("x"));  // a document need not be a container
  EXPECT_EQ(Read(" 7 "), Json(7));
}

// Up to the limit is read; one deeper is refused, and the sentence names the member and where.
TEST(JsonReader, NestingIsCappedAtTheLimit) {
  EXPECT_EQ(Read(Nested(kMaxJsonDepth)).dump(), Nested(kMaxJsonDepth));
  EXPECT_EQ(Refusal(Nested(kMaxJsonDepth + 1)),
            "the file is nested deeper than 64 levels (at "
            "[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]...)");
  EXPECT_EQ(Read(R"({"a":)" + Nested(kMaxJsonDepth - 1) + "}")["a"].dump(),
            Nested(kMaxJsonDepth - 1));
  EXPECT_EQ(Refusal(R"({"a": 1, "x-notes": {"by": )" + Nested(kMaxJsonDepth - 1) + "}}"),
            "the member \"x-notes\" is nested deeper than 64 levels (at "
            "x-notes.by[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]...)");
  EXPECT_EQ(Refusal(R"({"a": [{"b": [1, {"c": []}]}]})", 3),
            "the member \"a\" is nested deeper than 3 levels (at a[0].b)");
  EXPECT_EQ(Refusal(R"({"a": [{"b c": {}}]})", 3),
            "the member \"a\" is nested deeper than 3 levels (at a[0][\"b c\"])");
}

// The file that overflowed the stack: 70,000 "[" in a member, never closed. It is refused at
// the limit, long before its end, with the same sentence as a shallow one.
TEST(JsonReader, HostileDepthIsRefusedWithoutRecursion) {
  const std::string file = R"({"format": "x", "deep": )" + std::string(70000, '[');
  const std::string refusal = Refusal(file);
  EXPECT_EQ(refusal.substr(0, 55), "the member \"deep\" is nested deeper than 64 levels (at d");
  EXPECT_EQ(Refusal(std::string(1'000'000, '{')),
            "the file is not JSON: parse error at line 1, column 2: syntax error while parsing "
            "object key - unexpected '{'; expected string literal");
  EXPECT_EQ(Refusal(std::string(1'000'000, '[')).substr(0, 40),
            "the file is nested deeper than 64 levels");
}

TEST(JsonReader, ARepeatedKeyIsRefusedNamingTheObject) {
  struct Case {
    const char* Name;
    const char* Bytes;
    const char* Refusal;
  };
  const Case cases[] = {
      {"top", R"({"version": 1, "a": 2, "version": 1})",
       "the key \"version\" appears twice in one object"},
      {"the first repeat in the file's order", R"({"b": 1, "a": 1, "a": 2, "b": 2})",
       "the key \"a\" appears twice in one object"},
      {"in a list", R"({"sections": [{"n": 1}, {"n": 1, "m": 2, "n": 3}]})",
       "the key \"n\" appears twice in one object (at sections[1])"},
      {"deeper", R"({"s": [{"note": {"by": 1, "by": 1}}]})",
       "the key \"by\" appears twice in one object (at s[0].note)"},
      {"in a list at the top", R"([{}, {"": 1, "": 2}])",
       "the key \"\" appears twice in one object (at [1])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Refusal(c.Bytes), c.Refusal);
  }
  // The same key in different objects is no repeat.
  EXPECT_EQ(Read(R"({"a": {"a": {"a": 1}}, "b": [{"a": 1}, {"a": 2}]})")["b"][1]["a"], 2);
}

// A long key or path is cut between characters, never inside one: the sentence stays valid
// UTF-8 for the window and the terminal.
TEST(JsonReader, ACutKeyOrPathKeepsWholeCharacters) {
  std::string key;
  for (int i = 0; i < 30; ++i) key += "\xC3\xA9";  // é
  const std::string repeated = "{\"" + key + "\": 1, \"" + key + "\": 2}";
  const std::string deep = "{\"a\": {\"" + key + "\": {\"" + key + "\": [[1]]}}}";
  for (const std::string& refusal : {Refusal(repeated), Refusal(deep, 3)}) {
    SCOPED_TRACE(refusal);
    EXPECT_NE(refusal.find("...\""), std::string::npos);
    // A dump of a broken character throws.
    EXPECT_NO_THROW((void)Json(refusal).dump()) << refusal;
  }
}

TEST(JsonReader, WhatIsNotJsonIsRefusedWithWhereAndWhy) {
  struct Case {
    const char* Name;
    std::string Bytes;
    const char* Refusal;
  };
  const Case cases[] = {
      {"empty", "",
       "the file is not JSON: parse error at line 1, column 1: syntax error while parsing value "
       "- unexpected end of input; expected '[', '{', or a literal"},
      {"cut short", "{\"a\": [1,\n 2",
       "the file is not JSON: parse error at line 2, column 3: syntax error while parsing array "
       "- unexpected end of input; expected ']'"},
      {"trailing", "{} {}",
       "the file is not JSON: parse error at line 1, column 4: syntax error while parsing value "
       "- unexpected '{'; expected end of input"},
      {"overflow", R"({"a": [1e999]})", "the file holds a number too large to read: 1e999"},
      {"bad UTF-8", "\"\xC3\"",
       "the file is not JSON: parse error at line 1, column 3: syntax error while parsing value "
       "- invalid string: ill-formed UTF-8 byte; last read: '\"\xC3\"'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Refusal(c.Bytes), c.Refusal);
  }
}

// 400,000 members, each an empty object: read in one pass (the benchmark times it), in order.
TEST(JsonReader, ALongMemberListIsReadWhole) {
  std::string text = "{";
  for (int i = 0; i < 400000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":{}";
  text += "}";
  const Json v = Read(text);
  ASSERT_EQ(v.size(), 400000u);
  EXPECT_EQ(v.begin().key(), "k0");
  EXPECT_EQ((--v.end()).key(), "k399999");
  EXPECT_EQ(Refusal(text.substr(0, text.size() - 1) + ",\"k17\":[]}"),
            "the key \"k17\" appears twice in one object");
}

}  // namespace
}  // namespace tilewise
