/*
 * Reads JSON input under fixed limits and gives JsonReader, a checked view of one value.
 * ReadJsonFile reads at most the size limit, and ParseJsonText refuses oversize text and NUL
 * bytes. It then runs InputCheck as an event pass that throws on repeated keys, deep nesting,
 * overflowing numbers and syntax errors, and only then builds the value with a plain parse. A
 * JsonReader pairs a value with its file and JSON pointer. Member, FindMember, Members and
 * Elements produce child readers with the pointer extended, and each typed accessor checks kind
 * and range, failing with an InputError at that pointer.
 */
#include "standin/resources/json_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>

#include "standin/resources/input_error.h"
#include "standin/resources/input_warning.h"

namespace standin {

namespace {

std::string LineAndColumn(const std::string& text, size_t byte) {
  size_t at = std::min(byte > 0 ? byte - 1 : 0, text.size());  // the offending character
  size_t line = 1 + std::count(text.begin(), text.begin() + at, '\n');
  // The at == 0 guard keeps at - 1 from wrapping below zero.
  size_t lineStart = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
  size_t column = lineStart == std::string::npos ? at + 1 : at - lineStart;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's own text, without its exception prefix and its own idea of the position, and
// with the text it last read cut short: a broken string or number may run on for megabytes.
std::string SyntaxProblem(const std::string& what) {
  // The detail is what follows the first ": " after "column ". When the parser's text lacks that
  // shape, a generic message is used. The token is cut only when more than 40 characters plus its
  // closing quote follow the marker, leaving 40 characters and "...'".
  constexpr size_t kShownToken = 40;
  size_t column = what.find("column ");
  size_t detail = column == std::string::npos ? column : what.find(": ", column);
  if (detail == std::string::npos) return "not valid JSON";
  std::string problem = what.substr(detail + 2);
  const std::string lastRead = "; last read: '";
  size_t token = problem.find(lastRead);
  if (token != std::string::npos && problem.size() > token + lastRead.size() + kShownToken + 1) {
    problem.resize(token + lastRead.size() + kShownToken);
    problem += "...'";
  }
  return problem;
}

// Follows the parser through the document, so that a complaint can name its place: a key
// given twice (the parser itself silently keeps the last), nesting too deep to handle, a
// number beyond the double range, a syntax error. A pass of its own, before the plain parse
// builds the value: the parser's callback form rescans an array after each object in it,
// which made an array of objects take time quadratic in its length.
class InputCheck : public nlohmann::json::json_sax_t {
 public:
  // text_ is a reference, so the text must outlive the check, as it does inside ParseJsonText.
  InputCheck(const std::string& text, std::string file) : text_(text), file_(std::move(file)) {}

  // Each scalar advances the index of the enclosing array, so places name the right element.
  bool null() override { return CountValue(); }
  bool boolean(bool) override { return CountValue(); }
  bool number_integer(number_integer_t) override { return CountValue(); }
  bool number_unsigned(number_unsigned_t) override { return CountValue(); }
  bool number_float(number_float_t, const string_t&) override { return CountValue(); }
  bool string(string_t&) override { return CountValue(); }
  bool binary(binary_t&) override { return CountValue(); }
  bool start_object(std::size_t) override { return Open(false); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  // frames_.back() is the object being read. A repeated key fails at the object's place extended
  // by the key, as in /1/x/k for [{}, {"x": {"k": 1, "k": 2}}]. The latest key is kept so nested
  // places can use it.
  bool key(string_t& key) override {
    Frame& object = frames_.back();
    if (!object.keys.insert(key).second) {
      throw InputError(file_, PlaceOfMember(PlaceOf(frames_.size() - 1), key),
                       "the key is given twice");
    }
    object.key = key;
    return true;
  }

  bool parse_error(std::size_t position, const std::string& lastToken,
                   const nlohmann::json::exception& error) override {
    // The overflowing number is placed at its first character. For "[1, -1e400]" that is column 5,
    // where the minus sign stands.
    if (error.id == kNumberOverflow) {
      // The place of the number's first digit; its digits may run to any length.
      throw InputError(file_, LineAndColumn(text_, position + 1 - lastToken.size()),
                       "the number lies beyond the range of a double");
    }
    throw InputError(file_, LineAndColumn(text_, position), SyntaxProblem(error.what()));
  }

 private:
  static constexpr int kNumberOverflow = 406;

  // One frame per open object or array. index starts at -1, so the first element counted is 0.
  // keys holds this object's keys for the repeat check, and key holds the latest one for places.
  struct Frame {
    bool isArray;
    int64_t index;
    std::set<std::string> keys;
    std::string key;
  };

  // With no frame open, the value is the top-level one and has no index to count.
  bool CountValue() {
    if (!frames_.empty() && frames_.back().isArray) ++frames_.back().index;
    return true;
  }

  // The container is first counted as an element of its parent, so its place is right. With a
  // limit of 100, the 100th opening bracket sees 99 frames and passes, while the 101st sees 100
  // and fails at the place of that value.
  bool Open(bool isArray) {
    CountValue();
    if (frames_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
      const std::string place = PlaceOf(frames_.size());
      throw InputError(file_, place.empty() ? "/" : place,
                       "the value nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    frames_.push_back({isArray, -1, {}, {}});
    return true;
  }

  bool Close() {
    frames_.pop_back();
    return true;
  }

  // The place of the value that the first `depth` frames lead to.
  std::string PlaceOf(size_t depth) const {
    std::string place;
    for (size_t i = 0; i < depth; ++i) {
      const Frame& frame = frames_[i];
      place = frame.isArray ? PlaceOfElement(place, static_cast<size_t>(frame.index))
                            : PlaceOfMember(place, frame.key);
    }
    return place;
  }

  const std::string& text_;
  std::string file_;
  std::vector<Frame> frames_;
};

// Numbers get an article so messages read "found a number". Other kinds use the parser's type
// name, such as "array".
const char* KindName(const nlohmann::json& value) {
  if (value.is_number()) return "a number";
  return value.type_name();
}

// The whole file, refused with the reason when it cannot be read or holds more than `limit`
// bytes: a device such as /dev/zero never ends.
std::string ReadInputFile(const std::filesystem::path& path, size_t limit) {
  const std::string file = path.string();
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    throw InputError(file, "/", "no such file");
  }
  if (error) throw InputError(file, "/", "cannot read the file: " + error.message());
  if (status.type() == std::filesystem::file_type::directory) {
    throw InputError(file, "/", "a folder, not a file");
  }
  // Cleared so that a stale errno from earlier work is not reported as the open failure.
  errno = 0;
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    throw InputError(file, "/",
                     std::string("cannot open the file") + (errno ? ": " : "") +
                         (errno ? std::strerror(errno) : ""));
  }
  std::string text;
  char chunk[1 << 16];
  // Reads in 64 KiB chunks and stops once more than limit bytes are held. An endless source
  // therefore costs at most limit plus one chunk.
  while (text.size() <= limit && stream.read(chunk, sizeof chunk).gcount() > 0) {
    text.append(chunk, static_cast<size_t>(stream.gcount()));
  }
  // bad() marks a read failure. Reaching the end of the file only sets eof and fail.
  if (stream.bad()) throw InputError(file, "/", "cannot read the file");
  if (text.size() > limit) {
    throw InputError(file, "/",
                     "larger than " + JsonSizeLimitText() + ", the most an input file may be");
  }
  return text;
}

}  // namespace

// The size and NUL checks run first, so the event pass never sees oversize text. That pass throws
// on every refused case before the plain parse builds the value.
nlohmann::json ParseJsonText(const std::string& text, const std::string& file) {
  if (text.size() > kMaxJsonBytes) {
    throw InputError(file, "/",
                     "longer than " + JsonSizeLimitText() + ", the most JSON input may be");
  }
  // The parser takes a NUL byte for the end of the text and would ignore what follows.
  if (size_t nul = text.find('\0'); nul != std::string::npos) {
    // nul + 1 because LineAndColumn takes a 1-based byte.
    throw InputError(file, LineAndColumn(text, nul + 1), "a NUL byte, which JSON text cannot hold");
  }
  InputCheck check(text, file);
  nlohmann::json::sax_parse(text, &check);
  return nlohmann::json::parse(text);
}

nlohmann::json ReadJsonFile(const std::filesystem::path& path) {
  return ParseJsonText(ReadInputFile(path, kMaxJsonBytes), path.string());
}

// Shifting by 20 gives whole MiB, so 16 << 20 prints as "16 MiB". A limit that is not a whole
// number of MiB would be shown rounded down.
std::string JsonSizeLimitText() {
  return std::to_string(kMaxJsonBytes >> 20) + " MiB";
}

// The whole text must be consumed. "12a" fails on its trailing character, "" fails explicitly,
// "2147483648" fails as out of range, and "-17" is accepted.
std::optional<int32_t> ParseInt32(std::string_view text) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Escapes each character on its own, so "~" becomes "~0" and "/" becomes "~1" without escaping
// twice: "a/b" gives "a~1b". An empty key leaves a trailing "/".
std::string PlaceOfMember(const std::string& place, std::string_view key) {
  std::string escaped;
  for (char c : key) {
    if (c == '~') {
      escaped += "~0";
    } else if (c == '/') {
      escaped += "~1";
    } else {
      escaped += c;
    }
  }
  return place + "/" + escaped;
}

std::string PlaceOfElement(const std::string& place, size_t index) {
  return place + "/" + std::to_string(index);
}

// Only a pointer to the value is kept. An empty place stands for the document root.
JsonReader::JsonReader(const nlohmann::json& value, std::string file, std::string place)
    : value_(&value), file_(std::move(file)), place_(std::move(place)) {}

// Place() reports the root as "/".
void JsonReader::Fail(const std::string& message) const {
  throw InputError(file_, Place(), message);
}

// For keys that have no reader of their own, such as an unknown key. It extends place_ directly,
// so at the root, key "a" gives "/a".
void JsonReader::FailAtMember(std::string_view key, const std::string& message) const {
  throw InputError(file_, PlaceOfMember(place_, key), message);
}

void JsonReader::Warn(const std::string& message) const {
  WarnAboutInput(file_, Place(), message);
}

void JsonReader::RequireObject() const {
  if (!value_->is_object()) Fail(std::string("expected an object, found ") + KindName(*value_));
}

// Fails at the first unknown key in the object's iteration order.
void JsonReader::RequireObjectOf(std::initializer_list<std::string_view> allowedKeys) const {
  RequireObject();
  for (const auto& [key, value] : value_->items()) {
    if (std::find(allowedKeys.begin(), allowedKeys.end(), key) == allowedKeys.end()) {
      FailAtMember(key, "unknown key \"" + key + "\"");
    }
  }
}

JsonReader JsonReader::Member(std::string_view key) const {
  std::optional<JsonReader> member = FindMember(key);
  if (!member) Fail("the key \"" + std::string(key) + "\" is missing");
  return *member;
}

// A value that is not an object fails even for this optional lookup, so a missing key and a wrong
// kind are never confused.
std::optional<JsonReader> JsonReader::FindMember(std::string_view key) const {
  RequireObject();
  auto found = value_->find(key);
  if (found == value_->end()) return std::nullopt;
  return JsonReader(*found, file_, PlaceOfMember(place_, key));
}

std::vector<std::pair<std::string, JsonReader>> JsonReader::Members() const {
  RequireObject();
  std::vector<std::pair<std::string, JsonReader>> members;
  for (const auto& [key, value] : value_->items()) {
    members.emplace_back(key, JsonReader(value, file_, PlaceOfMember(place_, key)));
  }
  return members;
}

std::vector<JsonReader> JsonReader::Elements() const {
  if (!value_->is_array()) Fail(std::string("expected an array, found ") + KindName(*value_));
  std::vector<JsonReader> elements;
  for (size_t i = 0; i < value_->size(); ++i) {
    elements.emplace_back((*value_)[i], file_, PlaceOfElement(place_, i));
  }
  return elements;
}

// Integers are accepted and converted to double.
double JsonReader::Number() const {
  if (!value_->is_number()) Fail(std::string("expected a number, found ") + KindName(*value_));
  return value_->get<double>();
}

// Unsigned and signed values are checked apart because a large unsigned value would not compare
// correctly as int64. For example, 2147483648 arrives unsigned and fails, and -2147483649 fails
// the signed lower bound. Once the value fits, the int64 read is exact.
int32_t JsonReader::Int32() const {
  if (!value_->is_number_integer()) {
    Fail(std::string("expected an integer, found ") +
         (value_->is_number() ? "a fraction" : KindName(*value_)));
  }
  bool fits = value_->is_number_unsigned()
                  ? value_->get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                  : value_->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                        value_->get<int64_t>() <= std::numeric_limits<int32_t>::max();
  if (!fits) Fail("the integer is out of the 32-bit range");
  return static_cast<int32_t>(value_->get<int64_t>());
}

// The key is parsed by ParseInt32, and a failure is placed at the member named by that key.
int32_t JsonReader::Int32Key(std::string_view key) const {
  std::optional<int32_t> id = ParseInt32(key);
  if (!id) FailAtMember(key, "the key \"" + std::string(key) + "\" is not a 32-bit integer");
  return *id;
}

bool JsonReader::Bool() const {
  if (!value_->is_boolean())
    Fail(std::string("expected true or false, found ") + KindName(*value_));
  return value_->get<bool>();
}

std::string JsonReader::String() const {
  if (!value_->is_string()) Fail(std::string("expected a string, found ") + KindName(*value_));
  return value_->get<std::string>();
}

// The size is checked first for a single message. Each part then goes through Number, so a wrong
// part names its own index, as in /root/1.
Vector3 JsonReader::Vector() const {
  if (!value_->is_array() || value_->size() != 3) Fail("expected three numbers [x, y, z]");
  std::vector<JsonReader> parts = Elements();
  return {parts[0].Number(), parts[1].Number(), parts[2].Number()};
}

}  // namespace standin
