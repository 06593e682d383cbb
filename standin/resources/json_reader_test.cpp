/*
 * Tests parsing, file reading, JsonReader and InputError by the exact one-line what() text they
 * produce. ParseFailure, FileFailure and ReadFailure return that text, or an empty string when the
 * input is accepted, so each case compares a string.
 */
#include "standin/resources/json_reader.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "standin/resources/input_error.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

// An empty result means the text parsed.
std::string ParseFailure(const std::string& text) {
  try {
    ParseJsonText(text, "t.json");
  } catch (const InputError& error) {
    return error.what();
  }
  return "";
}

TEST(JsonParse, SyntaxErrorsNameTheLineAndColumn) {
  struct Case {
    std::string text;
    std::string place;
  };
  // Empty text fails at column 1, and "[1, 2" fails at column 6, one past its last character.
  const Case cases[] = {
      {"", "line 1, column 1"},
      {"{\"a\": tru}", "line 1, column 10"},
      {"{\n  \"a\": 1,\n  \"b\" 2\n}", "line 3, column 7"},
      {"[1, 2", "line 1, column 6"},
  };
  for (const Case& c : cases) {
    std::string failure = ParseFailure(c.text);
    // rfind(..., 0) == 0 is a prefix test; the rest of the message comes from the parser and is
    // not pinned. The second check confirms SyntaxProblem removed the exception prefix.
    EXPECT_EQ(failure.rfind("t.json: " + c.place + ": ", 0), 0u) << c.text << " -> " << failure;
    EXPECT_EQ(failure.find("json.exception"), std::string::npos) << failure;
  }
}

TEST(JsonParse, AKeyGivenTwiceInOneObjectIsRefusedWithItsPlace) {
  struct Case {
    std::string text;
    std::string failure;  // empty: accepted
  };
  // The last two cases accept the same key in sibling or nested objects, since each frame keeps
  // its own key set.
  const Case cases[] = {
      {R"({"a": 1, "a": 2})", "t.json: /a: the key is given twice"},
      {R"([{}, {"x": {"k": 1, "k": 2}}])", "t.json: /1/x/k: the key is given twice"},
      {R"({"a/b": 1, "a/b": 2})", "t.json: /a~1b: the key is given twice"},
      {R"({"l": [1, [2, 3], {"m": {}, "m": {}}]})", "t.json: /l/2/m: the key is given twice"},
      {R"([{"a": 1}, {"a": 2}])", ""},
      {R"({"a": {"a": {"a": 1}}})", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFailure(c.text), c.failure) << c.text;
}

// Nested(2) gives "[[0]]".
std::string Nested(int depth, const std::string& inner = "0") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonParse, NestingDeeperThanTheLimitIsRefusedWithItsPlace) {
  // Exactly kMaxJsonDepth levels are accepted and round-trip through dump.
  EXPECT_EQ(ParseJsonText(Nested(kMaxJsonDepth), "t.json").dump(), Nested(kMaxJsonDepth));
  std::string placeOfTooDeep;
  for (int level = 0; level < kMaxJsonDepth; ++level) placeOfTooDeep += "/0";
  EXPECT_EQ(ParseFailure(Nested(kMaxJsonDepth + 1)),
            "t.json: " + placeOfTooDeep + ": the value nests deeper than 100 levels");
  // The 65000 levels sit inside an array, under "a", at element 1. The check stops at the depth
  // limit, so the message begins with that path.
  EXPECT_EQ(ParseFailure("{\"a\": [1, " + Nested(65000) + "]}").substr(0, 15), "t.json: /a/1/0/");
}

TEST(JsonParse, ANulByteIsRefusedWhereverItStands) {
  using namespace std::string_literals;
  // The NUL follows a complete value that would otherwise be read without the rest.
  EXPECT_EQ(ParseFailure("{}\0{\"ignored\": 1}"s),
            "t.json: line 1, column 3: a NUL byte, which JSON text cannot hold");
  EXPECT_EQ(ParseFailure("[\n\"a\0b\"]"s),
            "t.json: line 2, column 3: a NUL byte, which JSON text cannot hold");
}

TEST(JsonParse, ANumberBeyondTheDoubleRangeIsRefusedInOneShortLine) {
  EXPECT_EQ(ParseFailure("[1, -1e400]"),
            "t.json: line 1, column 5: the number lies beyond the range of a double");
  EXPECT_EQ(ParseFailure("{\"a\":\n " + std::string(100000, '9') + "}"),
            "t.json: line 2, column 2: the number lies beyond the range of a double");
  // 1e-400 is too small rather than too large and is accepted, and DBL_MAX itself still fits.
  EXPECT_EQ(ParseJsonText("[1e-400, 1.7976931348623157e308]", "t.json")[1], DBL_MAX);
}

TEST(JsonParse, ALongBrokenTokenIsShownCutShort) {
  // An unterminated string and a number with a bare exponent, each about 100000 characters long,
  // must both give a message under 200 characters.
  for (const std::string& text :
       {"[\"" + std::string(100000, 'a'), "[" + std::string(100000, '1') + "e]"}) {
    const std::string failure = ParseFailure(text);
    EXPECT_EQ(failure.rfind("t.json: line 1, column ", 0), 0u) << failure.substr(0, 100);
    EXPECT_LT(failure.size(), 200u) << failure.substr(0, 300);
  }
}

TEST(JsonParse, TextLongerThanTheLimitIsRefused) {
  // kMaxJsonBytes + 2 characters, refused before any parsing.
  const std::string text = "[" + std::string(kMaxJsonBytes, ' ') + "]";
  EXPECT_EQ(ParseFailure(text), "t.json: /: longer than 16 MiB, the most JSON input may be");
}

TEST(JsonParse, AnArrayOfManyObjectsIsReadWhole) {
  // The test asserts only that all 200000 objects are read. A pass quadratic in the array length
  // would make it very slow.
  constexpr int kObjects = 200000;
  std::string text = "[";
  for (int i = 0; i < kObjects; ++i) text += (i ? ",{\"i\":" : "{\"i\":") + std::to_string(i) + "}";
  text += "]";
  const nlohmann::json parsed = ParseJsonText(text, "t.json");
  ASSERT_EQ(parsed.size(), size_t{kObjects});
  EXPECT_EQ(parsed.back()["i"], kObjects - 1);
}

TEST(JsonParse, TheParsedValueIsKept) {
  nlohmann::json value = ParseJsonText(R"({"a": [1, 2.5, "x"], "b": {"c": null}})", "t.json");
  EXPECT_EQ(value["a"][1], 2.5);
  EXPECT_TRUE(value["b"]["c"].is_null());
}

std::string FileFailure(const std::filesystem::path& file) {
  try {
    ReadJsonFile(file);
  } catch (const InputError& error) {
    return error.what();
  }
  return "";
}

TEST(JsonFile, AFileThatCannotBeReadIsRefusedWithTheReason) {
  TemporaryFolder folder;
  const std::filesystem::path missing = folder.Path() / "missing.json";
  EXPECT_EQ(FileFailure(missing), missing.string() + ": /: no such file");
  EXPECT_EQ(FileFailure(folder.Path()), folder.Path().string() + ": /: a folder, not a file");
  const std::filesystem::path large =
      folder.Write("large.json", std::string(kMaxJsonBytes + 1, ' '));
  EXPECT_EQ(FileFailure(large),
            large.string() + ": /: larger than 16 MiB, the most an input file may be");
#if !defined(_WIN32)
  // /dev/zero never ends. Reading stops just past the limit and reports the size.
  EXPECT_EQ(FileFailure("/dev/zero"),
            "/dev/zero: /: larger than 16 MiB, the most an input file may be");
#endif
  EXPECT_EQ(ReadJsonFile(folder.Write("good.json", "{\"a\": 1}"))["a"], 1);
}

// The reader is rooted at "/root", so every place shows that prefix.
std::string ReadFailure(const std::function<void(const JsonReader&)>& read,
                        const std::string& text) {
  nlohmann::json value = nlohmann::json::parse(text);
  try {
    read(JsonReader(value, "f.json", "/root"));
  } catch (const InputError& error) {
    return error.what();
  }
  return "";
}

TEST(JsonReader, WrongKindsNameThePlaceOfTheValue) {
  struct Case {
    const char* what;
    std::function<void(const JsonReader&)> read;
    std::string text;
    std::string failure;
  };
  // "c~" checks escaping in FailAtMember, and the empty key shows as "/root/".
  const Case cases[] = {
      {"member of a non-object", [](auto& r) { r.Member("a"); }, "[1]",
       "f.json: /root: expected an object, found array"},
      {"missing member", [](auto& r) { r.Member("a"); }, R"({"b": 1})",
       "f.json: /root: the key \"a\" is missing"},
      {"number", [](auto& r) { r.Member("a").Number(); }, R"({"a": "1"})",
       "f.json: /root/a: expected a number, found string"},
      {"fraction for an integer", [](auto& r) { r.Elements()[1].Int32(); }, "[1, 1.5]",
       "f.json: /root/1: expected an integer, found a fraction"},
      {"above Int32", [](auto& r) { r.Int32(); }, "2147483648",
       "f.json: /root: the integer is out of the 32-bit range"},
      {"below Int32", [](auto& r) { r.Int32(); }, "-2147483649",
       "f.json: /root: the integer is out of the 32-bit range"},
      {"string", [](auto& r) { r.String(); }, "true",
       "f.json: /root: expected a string, found boolean"},
      {"bool", [](auto& r) { r.Bool(); }, "0",
       "f.json: /root: expected true or false, found a number"},
      {"short vector", [](auto& r) { r.Vector(); }, "[1, 2]",
       "f.json: /root: expected three numbers [x, y, z]"},
      {"vector of strings", [](auto& r) { r.Vector(); }, R"([1, "2", 3])",
       "f.json: /root/1: expected a number, found string"},
      {"elements of an object", [](auto& r) { r.Elements(); }, "{}",
       "f.json: /root: expected an array, found object"},
      {"unknown key",
       [](auto& r) {
         r.RequireObjectOf({"a", "b"});
       },
       R"({"a": 1, "c~": 2})", "f.json: /root/c~0: unknown key \"c~\""},
      {"key not an integer", [](auto& r) { r.Int32Key("12a"); }, "{}",
       "f.json: /root/12a: the key \"12a\" is not a 32-bit integer"},
      {"empty key", [](auto& r) { r.Int32Key(""); }, "{}",
       "f.json: /root/: the key \"\" is not a 32-bit integer"},
      {"key above Int32", [](auto& r) { r.Int32Key("2147483648"); }, "{}",
       "f.json: /root/2147483648: the key \"2147483648\" is not a 32-bit integer"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadFailure(c.read, c.text), c.failure) << c.what;
}

TEST(JsonReader, GoodValuesReadBack) {
  nlohmann::json value = nlohmann::json::parse(
      R"({"i": -2147483648, "u": 2147483647, "n": 7, "v": [1, -2.5, 3e2], "b": false})");
  JsonReader reader(value, "f.json");
  // Both 32-bit extremes read back unchanged.
  EXPECT_EQ(reader.Member("i").Int32(), INT32_MIN);
  EXPECT_EQ(reader.Member("u").Int32(), INT32_MAX);
  EXPECT_EQ(reader.Member("n").Number(), 7.0);
  Vector3 v = reader.Member("v").Vector();
  EXPECT_EQ(v.x, 1.0);
  EXPECT_EQ(v.y, -2.5);
  EXPECT_EQ(v.z, 300.0);
  EXPECT_FALSE(reader.Member("b").Bool());
  EXPECT_EQ(reader.Int32Key("-17"), -17);
  EXPECT_FALSE(reader.FindMember("missing").has_value());
  // A root reader with an empty place reports "/".
  EXPECT_EQ(reader.Member("v").Place(), "/v");
  EXPECT_EQ(reader.Place(), "/");
}

TEST(InputError, IsOneLineWhateverTheMessage) {
  // "\r\n" becomes two spaces, as the expected text shows.
  InputError error("a.json", "/x", "first\nsecond\r\nthird");
  EXPECT_STREQ(error.what(), "a.json: /x: first second  third");
  EXPECT_EQ(error.File(), "a.json");
  EXPECT_EQ(error.Place(), "/x");
}

}  // namespace
}  // namespace standin
