// The table-driven reader of records: TOML tables with a fixed list of
// declared keys. One declaration per record (its name and, per key, the key,
// how its value is read and whether it is required, optional or has a
// default) gives every reading rule and message:
//
// - A table is read key by key in ascending byte order of the keys (not in
//   document order). A key that matches no declared key byte for byte ends
//   the reading with "unknown field `k`, expected ..." at the key; the first
//   failing value ends it with that value's failure. Afterwards the first
//   absent required key, in declaration order, fails with "missing field
//   `k`" at the span of the table.
// - An array is read positionally: element i is the value of the i-th key.
//   Elements past the last key are ignored. When the array ends before a
//   key, a key with a default keeps it; any other key fails with "invalid
//   length i, expected struct R with n elements" at the array.
// - A date-time (a table of the one key "$__toml_private_datetime" to other
//   readers) fails as an unknown field of that name; any other value with
//   "invalid type: {found}, expected struct R".
//
// Defaults live in the record's member initialisers: an absent key simply
// leaves its member as constructed. Optional keys without a default are
// members of optional type that stay empty.
#pragma once

#include "src/config/parse/values.h"

#include <functional>
#include <string_view>
#include <vector>

namespace zarvo::config {

enum class Presence {
  required, // absent: "missing field"; short array: "invalid length"
  optional, // absent: stays empty; short array: "invalid length"
  defaulted // absent or past a short array's end: keeps its default
};

// The declared keys of a record, in declaration order, as the generic
// reading needs them.
struct KeyDecl {
  std::string_view key;
  Presence presence;
};

// Receives the values of declared keys while a record is read.
class FieldSink {
public:
  // Reads `value` as the declared key at `index`.
  virtual ReadResult<void> read_field(std::size_t index, const toml::Value &value) = 0;

protected:
  ~FieldSink() = default;
};

// The generic reading of one record named `record` (as in "struct RawX")
// with the keys `keys`; see the file comment.
ReadResult<void> read_record_value(const toml::Value &value, std::string_view record,
                                   std::span<const KeyDecl> keys, FieldSink &sink);

// A reader of one record type, declared once:
//
//   static const RecordReader<RawBuild> reader =
//       RecordReader<RawBuild>("RawBuild")
//           .key("output_dir", Presence::defaulted, into(&RawBuild::output_dir, read_text));
template <class Record> class RecordReader {
public:
  using ReadInto = std::function<ReadResult<void>(Record &, const toml::Value &)>;

  explicit RecordReader(std::string_view name) : name_(name) {}

  RecordReader key(std::string_view key, Presence presence, ReadInto read) && {
    keys_.push_back({key, presence});
    readers_.push_back(std::move(read));
    return std::move(*this);
  }

  ReadResult<Record> read(const toml::Value &value) const {
    Record record{};
    Sink sink(*this, record);
    if (auto read = read_record_value(value, name_, keys_, sink); !read) {
      return std::unexpected(std::move(read.error()));
    }
    return record;
  }

  // The reader as a function of one value, to nest it in other readers.
  auto as_function() const {
    return [this](const toml::Value &value) { return read(value); };
  }

private:
  class Sink final : public FieldSink {
  public:
    Sink(const RecordReader &reader, Record &record) : reader_(reader), record_(record) {}
    ReadResult<void> read_field(std::size_t index, const toml::Value &value) override {
      return reader_.readers_[index](record_, value);
    }

  private:
    const RecordReader &reader_;
    Record &record_;
  };

  std::string_view name_;
  std::vector<KeyDecl> keys_;
  std::vector<ReadInto> readers_;
};

// Reads a key's value with `reader` (any function of one value that gives a
// ReadResult) and stores the result in `member`.
template <class Record, class Member, class Reader>
auto into(Member Record::*member, Reader reader) {
  return [member, reader](Record &record, const toml::Value &value) -> ReadResult<void> {
    auto read = reader(value);
    if (!read) {
      return std::unexpected(std::move(read.error()));
    }
    record.*member = std::move(*read);
    return {};
  };
}

} // namespace zarvo::config
