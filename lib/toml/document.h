// A parsed TOML document: a tree of tables, arrays and values in which every
// key, value and table knows its byte span in the text. Tables can be visited
// in ascending byte order of their keys and in document order (the order in
// which their keys were first defined), and they tell how they were written
// (header, dotted keys, inline), so one tree serves both plain readers and
// readers that care about the document's layout.
//
// Values, tables and arrays are small handles into the document's storage;
// they stay valid while the Document lives (moving the Document is fine).
// Strings without escapes are views into the parsed text, so the text must
// outlive the Document too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "lib/toml/date_time.h"
#include "lib/toml/detail/storage.h"
#include "lib/toml/integer.h"
#include "lib/toml/types.h"

namespace toml {

class Table;
class Array;

class Value {
public:
  Value(const detail::Storage *storage, std::uint32_t index) : storage_(storage), index_(index) {}

  Kind kind() const { return node().kind; }
  // The value as written: a string with its quotes, a table written with a
  // header as that header, an implicit or dotted table as its key path.
  Span span() const { return node().span; }

  bool is_string() const { return kind() == Kind::string; }
  bool is_integer() const { return kind() == Kind::integer; }
  bool is_float() const { return kind() == Kind::floating; }
  bool is_boolean() const { return kind() == Kind::boolean; }
  bool is_date_time() const { return kind() == Kind::date_time; }
  bool is_array() const { return kind() == Kind::array; }
  bool is_table() const { return kind() == Kind::table; }

  // Each accessor requires the matching kind.
  std::string_view as_string() const {
    return {node().payload.text.data, node().payload.text.size};
  }
  Integer as_integer() const;
  double as_float() const { return node().payload.number; }
  bool as_boolean() const { return node().payload.boolean; }
  DateTime as_date_time() const;
  Array as_array() const;
  Table as_table() const;

private:
  const detail::Node &node() const { return storage_->nodes[index_]; }

  const detail::Storage *storage_;
  std::uint32_t index_;
};

// One key of a table with its span and its value.
struct Member {
  std::string_view key;
  Span key_span;
  Value value;
};

class Table {
public:
  Table(const detail::Storage *storage, std::uint32_t index) : storage_(storage), index_(index) {}

  Span span() const { return node().span; }
  TableForm form() const { return static_cast<TableForm>(node().form); }
  // A table written with a header, made implicitly by a deeper header, made
  // by dotted keys outside an inline table, or the root; not an inline table.
  bool is_standard() const { return form() != TableForm::inline_table; }

  std::size_t size() const { return node().payload.range.count; }
  bool empty() const { return size() == 0; }

  // The i-th member in ascending byte order of the keys.
  Member at_key_order(std::size_t i) const {
    return member(storage_->sorted[node().payload.range.first + i]);
  }
  // The i-th member in the order the keys were first defined.
  Member at_document_order(std::size_t i) const {
    return member(storage_->order[node().payload.range.first + i]);
  }

  std::optional<Member> find(std::string_view key) const;
  std::optional<Value> get(std::string_view key) const;

  // Iteration visits the members in ascending byte order of their keys.
  class Iterator;
  Iterator begin() const;
  Iterator end() const;

  // A view that iterates in document order.
  class DocumentOrder;
  DocumentOrder in_document_order() const;

  Value as_value() const { return Value(storage_, index_); }

private:
  const detail::Node &node() const { return storage_->nodes[index_]; }
  Member member(std::uint32_t entry) const {
    const detail::Entry &e = storage_->entries[entry];
    return Member{e.key_text(), e.key_span, Value(storage_, e.value)};
  }

  const detail::Storage *storage_;
  std::uint32_t index_;
};

class Table::Iterator {
public:
  Iterator(const Table *table, std::size_t i, bool key_order)
      : table_(table), i_(i), key_order_(key_order) {}
  Member operator*() const {
    return key_order_ ? table_->at_key_order(i_) : table_->at_document_order(i_);
  }
  Iterator &operator++() {
    ++i_;
    return *this;
  }
  bool operator==(const Iterator &other) const { return i_ == other.i_; }

private:
  const Table *table_;
  std::size_t i_;
  bool key_order_;
};

class Table::DocumentOrder {
public:
  explicit DocumentOrder(Table table) : table_(table) {}
  Iterator begin() const { return Iterator(&table_, 0, false); }
  Iterator end() const { return Iterator(&table_, table_.size(), false); }

private:
  Table table_;
};

inline Table::Iterator Table::begin() const {
  return Iterator(this, 0, true);
}
inline Table::Iterator Table::end() const {
  return Iterator(this, size(), true);
}
inline Table::DocumentOrder Table::in_document_order() const {
  return DocumentOrder(*this);
}

class Array {
public:
  Array(const detail::Storage *storage, std::uint32_t index) : storage_(storage), index_(index) {}

  // An inline array spans its brackets; an array of tables spans the first
  // [[header]] that made it.
  Span span() const { return node().span; }
  ArrayForm form() const { return static_cast<ArrayForm>(node().form); }

  std::size_t size() const { return node().payload.range.count; }
  bool empty() const { return size() == 0; }
  Value operator[](std::size_t i) const {
    return Value(storage_, storage_->elements[node().payload.range.first + i]);
  }

  class Iterator {
  public:
    Iterator(const Array *array, std::size_t i) : array_(array), i_(i) {}
    Value operator*() const { return (*array_)[i_]; }
    Iterator &operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const Iterator &other) const { return i_ == other.i_; }

  private:
    const Array *array_;
    std::size_t i_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

  Value as_value() const { return Value(storage_, index_); }

private:
  const detail::Node &node() const { return storage_->nodes[index_]; }

  const detail::Storage *storage_;
  std::uint32_t index_;
};

inline Array Value::as_array() const {
  return Array(storage_, index_);
}
inline Table Value::as_table() const {
  return Table(storage_, index_);
}

// A parsed document. Made by toml::parse (parse.h).
class Document {
public:
  explicit Document(std::unique_ptr<detail::Storage> storage) : storage_(std::move(storage)) {}

  // The top-level table; its span is the empty span (0, 0).
  Table root() const { return Table(storage_.get(), 0); }
  std::string_view text() const { return storage_->text; }

private:
  std::unique_ptr<detail::Storage> storage_;
};

} // namespace toml
